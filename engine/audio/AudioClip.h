#pragma once
// PCM sound data at 44,100 frames per second, mono or stereo. Immutable once made, so the mixing
// thread can read it while the frame thread holds it; share it as AudioClipPtr.
//
// A deferred clip knows its shape at once and gets its samples from a worker thread, so a long
// synthesised sound need not hold up the frame that asks for it. Until Ready() the mixer skips it;
// Data() and Samples() wait for it, so a caller that reads samples never sees a partial clip.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int FREQUENCY = 44100;
    using Builder = std::function<std::vector<float>()>;

    // Interleaved samples (L R L R … for stereo) in [-1, 1]. Throws std::invalid_argument for a
    // channel count other than 1 or 2 or a sample count that is not a whole number of frames.
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int channels, std::vector<float> samples);
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int channels, std::span<const int16_t> samples);
    // `build` runs on a worker thread and must return channels × frames samples. One that throws or
    // returns another count leaves the clip silent at the promised length, with an error logged.
    // Throws std::invalid_argument for a channel count other than 1 or 2. Dropping the clip waits
    // for the worker to finish.
    static std::shared_ptr<const AudioClip> Deferred(std::string name, int channels, uint64_t frames, Builder build);

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    int Frequency() const { return FREQUENCY; }
    uint64_t Frames() const { return m_frames; }  // samples per channel
    float Length() const { return static_cast<float>(static_cast<double>(m_frames) / FREQUENCY); }
    bool Ready() const { return m_ready.load(std::memory_order_acquire); }
    const float* Data() const { return Samples().data(); }
    const std::vector<float>& Samples() const {
        WaitUntilReady();
        return m_samples;
    }

private:
    AudioClip(std::string name, int channels, uint64_t frames);
    void WaitUntilReady() const;
    void Build(const Builder& build);

    std::string m_name;
    int m_channels;
    uint64_t m_frames;
    std::vector<float> m_samples;  // written once, before m_ready turns true
    std::atomic<bool> m_ready{false};
    std::jthread m_worker;  // last: joined before the samples it writes are freed
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
