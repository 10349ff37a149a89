#pragma once
// What the renderer spends per frame, chosen once from the GL renderer at hand and changeable by the
// player ("quality" in the settings) or a command-line flag. A software rasterizer pays for every
// sample, every lookup and every pass on the CPU, so its tier has no multisampling and no edge
// filter, fewer shadow taps on a smaller map, a quarter-size bloom of fewer levels, and hands the
// scene over in parts; a GPU gets everything. The picture stays the same within reason.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class QualityTier { Low, High };

struct RenderQuality {
    int msaaSamples = 4;   // the 3D scene's multisampling; 0 or 1: none
    int shadowTaps = 9;    // filtered taps of the sun's depth map per pixel: 9 (3 x 3), 4 (2 x 2) or 1
    int shadowMapSize = 1024;  // texels of the sun's depth map on each side
    bool fxaa = false;     // an edge filter over the scene, in place of multisampling (nine lookups a pixel)
    bool bloom = true;     // bright parts bleed light: threshold, then a blurred mip chain added back
    bool haze = true;      // the air above heat sources shimmers
    float bloomStrength = 0.9f;
    float bloomThreshold = 0.82f;  // luma from which a pixel blooms (soft knee below it)
    int bloomDownscale = 2;  // the chain's first level is the picture's size over this: 2 or 4
    int bloomLevels = 5;     // halvings from there (each a pass down and one up: on software GL each
                             // pass waits for the one before)
    // Hand the opaque scene to the driver every this many triangles (0: at the end): a software
    // rasterizer then shades one part while this thread submits the next; to a GPU it is a few flushes.
    int flushTriangles = 4000;

    bool PostPasses() const { return fxaa || bloom || haze; }
    bool operator==(const RenderQuality&) const = default;
};

// Low for software rasterizers (llvmpipe, softpipe, swrast, SwiftShader, "Software Rasterizer"),
// High for everything else.
QualityTier TierForRenderer(std::string_view glRenderer);
RenderQuality DefaultQuality(QualityTier tier);
// The setting's words: "auto" (the tier of `glRenderer`), "low", "high", or "off" (the plain frame:
// no post passes, multisampled, full shadow taps). Nothing for any other word.
std::optional<RenderQuality> QualityFromSetting(std::string_view setting, std::string_view glRenderer);
// The settings' words, for usage texts and errors.
inline constexpr const char* QUALITY_SETTINGS = "auto, low, high or off";

}  // namespace engine
