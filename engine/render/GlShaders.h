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

}  // namespace engine::shaders
