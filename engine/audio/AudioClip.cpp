/*
 * Makes sound clips either at once from given samples or on a worker thread that runs a builder.
 * Both ways end by setting m_ready, which readers of the samples wait on; m_samples is not changed
 * after that. Deferred fixes m_frames up front, and Build then makes m_samples fit it.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, uint64_t frames)
    : m_name(std::move(name)), m_channels(channels), m_frames(frames) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("AudioClip '" + m_name + "': channels must be 1 or 2, not " + std::to_string(channels));
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int channels, std::vector<float> samples) {
    // Made with 0 frames first so that the constructor rejects a bad channel count before it is
    // used as a divisor.
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, 0));
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("AudioClip '" + clip->m_name + "': sample count is not a whole number of frames");
    clip->m_frames = samples.size() / static_cast<size_t>(channels);
    clip->m_samples = std::move(samples);
    clip->m_ready.store(true, std::memory_order_relaxed);  // published by handing the clip out
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int channels, std::span<const int16_t> samples) {
    std::vector<float> f(samples.size());
    // 32768 keeps -32768 at exactly -1; the positive peak lands just below 1.
    for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i]) / 32768.f;
    return FromFloat(std::move(name), channels, std::move(f));
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, int channels, uint64_t frames, Builder build) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, frames));
    // The worker uses the bare pointer: the clip's destructor joins it first.
    clip->m_worker = std::jthread([c = clip.get(), build = std::move(build)] { c->Build(build); });
    return clip;
}

void AudioClip::Build(const Builder& build) {
    const size_t expected = static_cast<size_t>(m_frames) * static_cast<size_t>(m_channels);
    std::string error;
    // Exceptions stop here, since one leaving a thread function ends the program.
    try {
        m_samples = build();
        if (m_samples.size() != expected)
            error = "built " + std::to_string(m_samples.size()) + " samples, not " + std::to_string(expected);
    } catch (const std::exception& e) {
        error = std::string("building failed (") + e.what() + ")";
    } catch (...) {
        error = "building failed";
    }
    if (!error.empty()) {
        Log::Error("AudioClip '" + m_name + "': " + error + "; it plays as silence");
        // Silence of the promised size keeps Frames() and Length() true for callers that already
        // used them.
        m_samples.assign(expected, 0.f);
    }
    // Release pairs with the acquire load in Ready(), so a reader that sees true also sees the
    // finished samples. The store must come before the notify, or a waiter could wake, still find
    // false and sleep on.
    m_ready.store(true, std::memory_order_release);
    m_ready.notify_all();
}

void AudioClip::WaitUntilReady() const {
    if (!Ready()) m_ready.wait(false, std::memory_order_acquire);
}

}  // namespace engine
