#pragma once
// PCM sound data at 44,100 frames per second, mono or stereo. Immutable once made, so the mixing
// thread can read it while the frame thread holds it; share it as AudioClipPtr.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int FREQUENCY = 44100;

    // Interleaved samples (L R L R … for stereo) in [-1, 1]. Throws std::invalid_argument for a
    // channel count other than 1 or 2 or a sample count that is not a whole number of frames.
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int channels, std::vector<float> samples);
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int channels, std::span<const int16_t> samples);

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    int Frequency() const { return FREQUENCY; }
    uint64_t Frames() const { return m_frames; }  // samples per channel
    float Length() const { return static_cast<float>(static_cast<double>(m_frames) / FREQUENCY); }
    const float* Data() const { return m_samples.data(); }
    const std::vector<float>& Samples() const { return m_samples; }

private:
    AudioClip(std::string name, int channels, std::vector<float> samples);

    std::string m_name;
    int m_channels;
    uint64_t m_frames;
    std::vector<float> m_samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
