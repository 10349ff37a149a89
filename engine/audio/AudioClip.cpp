/*
 * Makes clips from float or 16-bit samples, or from a builder that runs on a worker thread.
 * Ready-made samples go through FromFloat on the caller's thread; deferred ones go through Build
 * on the clip's own worker. Both end in Store, which fills the one vector the storage mode names,
 * and only then is m_ready set. Readers check Ready or call Wait before touching the samples, and
 * that order is what makes reading without a lock correct.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <mutex>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

namespace {

// 32768 keeps -32768 at exactly -1; the positive peak lands just below 1.
constexpr float INT16_SCALE = 32768.f;

// Scales, rounds and clamps one sample: 0.5 becomes 16384, while 1.0 scales to 32768 and is held
// at 32767.
int16_t ToInt16(float v) {
    float s = std::nearbyint(v * INT16_SCALE);
    // Must come before the clamp: fmin and fmax drop a NaN operand, so it would come out as 32767,
    // a full-scale click.
    if (std::isnan(s)) s = 0.f;  // the mixer would silence it anyway
    s = std::fmax(-32768.f, std::fmin(32767.f, s));
    return static_cast<int16_t>(s);
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, uint64_t frames, Storage storage)
    : m_name(std::move(name)), m_channels(channels), m_frames(frames), m_storage(storage) {
    // Rejecting 0 here also protects the division by the channel count in FromFloat.
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("AudioClip '" + m_name + "': channels must be 1 or 2, not " + std::to_string(channels));
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int channels, std::vector<float> samples, Storage storage) {
    // The constructor is private, so make_shared cannot reach it. The frame count starts at 0 and
    // is set once the channel count is known to be valid.
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, 0, storage));
    // Five stereo samples throw; six make three frames.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("AudioClip '" + clip->m_name + "': sample count is not a whole number of frames");
    clip->m_frames = samples.size() / static_cast<size_t>(channels);
    clip->Store(std::move(samples));
    clip->m_ready.store(true, std::memory_order_relaxed);  // published by handing the clip out
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int channels, std::span<const int16_t> samples) {
    std::vector<float> f(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i]) / INT16_SCALE;
    // The result uses float storage, which holds every 16-bit value exactly.
    return FromFloat(std::move(name), channels, std::move(f));
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, int channels, uint64_t frames, Builder build, Storage storage) {
    // Capturing this shared_ptr in the worker would let the last reference die there, and the
    // thread would then try to join itself.
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), channels, frames, storage));
    // The worker uses the bare pointer: the clip's destructor joins it first.
    clip->m_worker = std::jthread([c = clip.get(), build = std::move(build)] { c->Build(build); });
    return clip;
}

// Takes the samples by value, so for 16-bit storage the float copy is freed on return. Must run
// before m_ready is set.
void AudioClip::Store(std::vector<float> samples) {
    if (m_storage == Storage::Float) {
        m_floats = std::move(samples);
        return;
    }
    m_int16s.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) m_int16s[i] = ToInt16(samples[i]);
}

void AudioClip::Build(const Builder& build) {
    const size_t expected = static_cast<size_t>(m_frames) * static_cast<size_t>(m_channels);
    // A 16-bit clip is made from floats twice its size; two built at once would hold both float
    // copies together, a peak above what the clips keep.
    static std::mutex compactBuilds;
    std::unique_lock lock(compactBuilds, std::defer_lock);
    // Only 16-bit builds queue here; float builds run side by side. The lock is held until Build
    // returns, by which time the float copy is gone.
    if (m_storage == Storage::Int16) lock.lock();
    std::string error;
    std::vector<float> samples;
    try {
        samples = build();
        if (samples.size() != expected)
            error = "built " + std::to_string(samples.size()) + " samples, not " + std::to_string(expected);
    } catch (const std::exception& e) {
        // An exception that left the thread function would end the program, so each one becomes an
        // error text.
        error = std::string("building failed (") + e.what() + ")";
    } catch (...) {
        error = "building failed";
    }
    if (!error.empty()) {
        Log::Error("AudioClip '" + m_name + "': " + error + "; it plays as silence");
        // The promised frame count is already public, so the silence has exactly that many
        // samples.
        samples.assign(expected, 0.f);
    }
    Store(std::move(samples));
    // Pairs with the acquire loads in Ready and Wait: a thread that sees true also sees the stored
    // samples.
    m_ready.store(true, std::memory_order_release);
    m_ready.notify_all();
}

void AudioClip::Wait() const {
    // The atomic wait compares the value again before sleeping, so a build that finishes between
    // the two calls is not missed.
    if (!Ready()) m_ready.wait(false, std::memory_order_acquire);
}

std::vector<float> AudioClip::ToFloat() const {
    Wait();
    if (m_storage == Storage::Float) return m_floats;
    std::vector<float> out(m_int16s.size());
    for (size_t i = 0; i < m_int16s.size(); ++i) out[i] = static_cast<float>(m_int16s[i]) / INT16_SCALE;
    return out;
}

}  // namespace engine
