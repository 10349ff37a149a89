#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : m_name(std::move(name)), m_channels(channels), m_frames(0), m_samples(std::move(samples)) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("AudioClip '" + m_name + "': channels must be 1 or 2, not " + std::to_string(channels));
    if (m_samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("AudioClip '" + m_name + "': sample count is not a whole number of frames");
    m_frames = m_samples.size() / static_cast<size_t>(channels);
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int channels, std::vector<float> samples) {
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, std::move(samples)));
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int channels, std::span<const int16_t> samples) {
    std::vector<float> f(samples.size());
    // 32768 keeps -32768 at exactly -1; the positive peak lands just below 1.
    for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i]) / 32768.f;
    return FromFloat(std::move(name), channels, std::move(f));
}

}  // namespace engine
