#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cctype>

namespace engine {

QualityTier TierForRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer"})
        if (lower.find(software) != std::string::npos) return QualityTier::Low;
    return QualityTier::High;
}

RenderQuality DefaultQuality(QualityTier tier) {
    RenderQuality q;
    if (tier == QualityTier::Low) {
        q.msaaSamples = 0;
        q.shadowTaps = 4;
        q.shadowMapSize = 512;
        // The edge filter alone cost a software frame a fifth of its work: the tier goes without.
        q.bloomDownscale = 4;  // a glow is wide and soft: a quarter of the pixels holds it
        q.bloomLevels = 3;
    }
    return q;
}

std::optional<RenderQuality> QualityFromSetting(std::string_view setting, std::string_view glRenderer) {
    if (setting == "auto") return DefaultQuality(TierForRenderer(glRenderer));
    if (setting == "low") return DefaultQuality(QualityTier::Low);
    if (setting == "high") return DefaultQuality(QualityTier::High);
    if (setting == "off") {
        RenderQuality q = DefaultQuality(QualityTier::High);
        q.bloom = q.haze = q.fxaa = false;
        return q;
    }
    return std::nullopt;
}

}  // namespace engine
