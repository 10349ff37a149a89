#pragma once
// Counts the texels of the PaintableTexture on the same object whose red, green, blue or alpha value
// is at or above a threshold. Dabs update the counts from the texels they change; full changes
// (clear, undo, redo) recount. Reset() sets the counts to 0 until painting goes on or the next full
// change: then they follow the texture again (a recount, since the paint under them stayed).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/image/Texture.h"

namespace engine {

class PaintableTexture;

struct ChannelCounts {
    int64_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const ChannelCounts&) const = default;
};

// Full scan of a texture; thresholds in 0..1 compared as value / 255 >= threshold.
ChannelCounts CountChannels(const engine::Texture& texture, float threshold);
// The smallest byte value that reaches `threshold` (256 when none does).
int ThresholdByte(float threshold);

class ChannelCounter : public Component {
public:
    float Threshold() const { return m_threshold; }
    void SetThreshold(float threshold);

    int64_t Total() const;  // texels of the texture, 0 without one
    int64_t RedCount() const { return Counts().red; }
    int64_t GreenCount() const { return Counts().green; }
    int64_t BlueCount() const { return Counts().blue; }
    int64_t AlphaCount() const { return Counts().alpha; }
    float RedRatio() const { return Ratio(RedCount()); }
    float GreenRatio() const { return Ratio(GreenCount()); }
    float AlphaRatio() const { return Ratio(AlphaCount()); }
    const ChannelCounts& Counts() const;

    void Reset();
    void Recount();

private:
    friend class PaintableTexture;
    PaintableTexture* Texture() const;
    float Ratio(int64_t count) const {
        int64_t total = Total();
        return total > 0 ? static_cast<float>(static_cast<double>(count) / static_cast<double>(total)) : 0.f;
    }
    // Brings the counts in line with a full change the counter has not seen yet.
    void Sync() const;
    // Before a dab changes the counts by what it paints: they must be the texture's, not a reset's 0.
    void SyncForPaint();

    float m_threshold = 0.5f;
    int m_thresholdByte = 128;
    mutable ChannelCounts m_counts;
    mutable uint64_t m_seenFullChange = 0;  // 0: never counted
    mutable bool m_reset = false;            // the counts read 0 over paint, since Reset()
};

}  // namespace engine
