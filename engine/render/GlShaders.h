#pragma once
// GLSL 3.30 sources of the renderer's programs.
namespace engine::shaders {

extern const char* MESH_VS;
extern const char* MESH_FS;
extern const char* SHADOW_VS;  // the sun's depth map
extern const char* SHADOW_FS;
extern const char* SKY_VS;
extern const char* SKY_FS;
extern const char* FLAT_VS;  // sprites, lines, UI, text: position, uv, colour; texture × colour
extern const char* FLAT_FS;
extern const char* POST_VS;  // a triangle over the target, for the passes after the scene
extern const char* BLOOM_BRIGHT_FS;
extern const char* BLOOM_BLUR_FS;
extern const char* COMPOSITE_FS;  // scene + haze + edge filter + bloom

}  // namespace engine::shaders
