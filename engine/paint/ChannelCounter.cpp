/*
 * Keeps per-channel tallies of the texels at or above a threshold and rescans only when it has to.
 * Reads go through Sync, which compares the texture's full-change count with the one last seen and
 * recounts on a difference. PaintableTexture calls SyncForPaint before a dab and then adds its own
 * differences to m_counts, so the tallies must match the pixels at that moment.
 */
#include "engine/paint/ChannelCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/paint/PaintableTexture.h"

namespace engine {

int ThresholdByte(float threshold) {
    // The negated test also sends NaN to 0, a threshold that every byte value reaches.
    if (!(threshold > 0.f)) return 0;
    // value / 255 >= threshold, with a little slack so 0.5 reads as 128 and 1.0 as 255
    return std::clamp(static_cast<int>(std::ceil(threshold * 255.f - 1e-3f)), 0, 256);
}

ChannelCounts CountChannels(const engine::Texture& texture, float threshold) {
    const int th = ThresholdByte(threshold);
    ChannelCounts c;
    // At 256 no byte can pass, and the cast below would wrap it to 0, which every byte passes.
    if (th > 255) return c;
    const uint8_t t = static_cast<uint8_t>(th);
    const uint8_t* p = texture.Data().data();
    const size_t texels = texture.TexelCount();
    // 32-bit tallies over blocks keep the loop simple enough to vectorise.
    constexpr size_t BLOCK = 1 << 16;
    for (size_t start = 0; start < texels; start += BLOCK) {
        const size_t end = std::min(texels, start + BLOCK);
        uint32_t r = 0, g = 0, b = 0, a = 0;
        for (size_t i = start; i < end; ++i) {
            r += p[i * 4] >= t;
            g += p[i * 4 + 1] >= t;
            b += p[i * 4 + 2] >= t;
            a += p[i * 4 + 3] >= t;
        }
        c.red += r;
        c.green += g;
        c.blue += b;
        c.alpha += a;
    }
    return c;
}

void ChannelCounter::SetThreshold(float threshold) {
    m_threshold = threshold;
    m_thresholdByte = ThresholdByte(threshold);
    m_seenFullChange = 0;  // counted against the old threshold: count again
}

PaintableTexture* ChannelCounter::Texture() const { return GetComponent<PaintableTexture>(); }

int64_t ChannelCounter::Total() const {
    PaintableTexture* t = Texture();
    return t ? static_cast<int64_t>(t->Texture().TexelCount()) : 0;
}

void ChannelCounter::Sync() const {
    PaintableTexture* t = Texture();
    if (!t) {
        m_counts = ChannelCounts{};
        return;
    }
    // Asking for the texture first may create it, which raises the full-change count compared
    // next.
    const engine::Texture& tex = t->Texture();
    if (m_seenFullChange == t->FullChangeCount()) return;
    m_counts = CountChannels(tex, m_threshold);
    m_seenFullChange = t->FullChangeCount();
    m_reset = false;
}

void ChannelCounter::SyncForPaint() {
    // Zero matches no counted change, so Sync rescans instead of letting the dab add to a reset's
    // zeros.
    if (m_reset) m_seenFullChange = 0;
    Sync();
}

const ChannelCounts& ChannelCounter::Counts() const {
    Sync();
    return m_counts;
}

void ChannelCounter::Reset() {
    m_counts = ChannelCounts{};
    if (PaintableTexture* t = Texture()) {
        // Marking the present change as seen keeps Sync from rescanning, so reads stay at 0.
        m_seenFullChange = t->FullChangeCount();
        m_reset = true;
    }
}

void ChannelCounter::Recount() {
    m_seenFullChange = 0;
    Sync();
}

}  // namespace engine
