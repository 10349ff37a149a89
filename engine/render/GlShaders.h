#pragma once
// GLSL 3.30 sources of the renderer's programs. The mesh and composite ones have no #version line: the
// renderer puts it in front with the #defines of the variant it compiles.
namespace engine::shaders {

extern const char* MESH_VS;  // with the MESH_FS variant's #defines
extern const char* MESH_FS;  // per variant: LIT, METAL, DISSOLVE, TEXTURED, EMISSION_MAP, SHADOW_TAPS
extern const char* SHADOW_VS;  // the sun's depth map
extern const char* SHADOW_FS;
extern const char* SKY_VS;
extern const char* SKY_FS;
extern const char* FLAT_VS;  // sprites, lines, UI, text: position, uv, colour; texture × colour
extern const char* FLAT_FS;
extern const char* POST_VS;  // a triangle over the target, for the passes after the scene
extern const char* BLOOM_BRIGHT_FS;
extern const char* BLOOM_BLUR_FS;
extern const char* COMPOSITE_FS;  // scene + haze + edge filter + bloom; per variant: FXAA, BLOOM, HAZE

}  // namespace engine::shaders
