#pragma once
// PCM sound data at 44,100 frames per second, mono or stereo. Immutable once made, so the mixing
// thread can read it while the frame thread holds it; share it as AudioClipPtr.
//
// A deferred clip knows its shape at once and gets its samples from a worker thread, so a long
// synthesised sound need not hold up the frame that asks for it. Until Ready() the mixer skips it;
// Wait() and ToFloat() wait for it, so a caller that reads samples never sees a partial clip.
//
// Samples are stored as floats or, for long clips where memory counts more than the last bit of
// precision, as 16-bit integers (half the size; within 1/65536 of the float they came from).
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
    enum class Storage { Float, Int16 };

    // Interleaved samples (L R L R … for stereo) in [-1, 1]. Throws std::invalid_argument for a
    // channel count other than 1 or 2 or a sample count that is not a whole number of frames.
    // Int16 storage rounds each sample to the nearest 1/32768 and clamps it to [-1, 32767/32768].
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int channels, std::vector<float> samples,
                                                      Storage storage = Storage::Float);
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int channels, std::span<const int16_t> samples);
    // `build` runs on a worker thread and must return channels × frames samples. One that throws or
    // returns another count leaves the clip silent at the promised length, with an error logged.
    // Throws std::invalid_argument for a channel count other than 1 or 2. Dropping the clip waits
    // for the worker to finish.
    static std::shared_ptr<const AudioClip> Deferred(std::string name, int channels, uint64_t frames, Builder build,
                                                     Storage storage = Storage::Float);

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    int Frequency() const { return FREQUENCY; }
    uint64_t Frames() const { return m_frames; }  // samples per channel
    float Length() const { return static_cast<float>(static_cast<double>(m_frames) / FREQUENCY); }
    Storage SampleStorage() const { return m_storage; }
    bool Ready() const { return m_ready.load(std::memory_order_acquire); }
    // Blocks until the samples are built (at once for a clip that was not deferred).
    void Wait() const;
    // A copy of the samples as floats, in either storage; waits. For tests and tools, not the mixer.
    std::vector<float> ToFloat() const;

    // The mixer's view, valid once Ready(): the samples in this clip's storage, the other one null.
    const float* FloatData() const { return m_storage == Storage::Float ? m_floats.data() : nullptr; }
    const int16_t* Int16Data() const { return m_storage == Storage::Int16 ? m_int16s.data() : nullptr; }

private:
    AudioClip(std::string name, int channels, uint64_t frames, Storage storage);
    void Build(const Builder& build);
    void Store(std::vector<float> samples);

    std::string m_name;
    int m_channels;
    uint64_t m_frames;
    Storage m_storage;
    // Written once, before m_ready turns true; only the one m_storage names is filled.
    std::vector<float> m_floats;
    std::vector<int16_t> m_int16s;
    std::atomic<bool> m_ready{false};
    std::jthread m_worker;  // last: joined before the samples it writes are freed
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
