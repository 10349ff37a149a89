#pragma once
// The voice mixer behind every audio device: a fixed pool of voices, each a clip with a read
// position, a start delay, a volume, a pitch (by linear resampling) and an output bus whose gain the
// frame thread sets. Mix() is the device callback's work and may run on another thread.
//
// Locking: one mutex. Frame-thread calls hold it for O(1) work (one voice or the bus table). Mix()
// holds it twice per buffer, only to copy the active voices in and their positions back out; the
// resampling itself runs unlocked. A voice stopped or replaced while a buffer is being mixed keeps
// its slot (and so its clip alive) until that buffer is done, so the mixing side never reads freed data.
// A voice whose clip is not Ready() yet is left out of the mix: its delay and position hold until it is.
#include <array>
#include <cstdint>
#include <mutex>

#include "engine/audio/AudioClip.h"

namespace engine {

struct VoiceId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: no voice
    bool Valid() const { return generation != 0; }
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

struct VoiceSettings {
    float volume = 1.f;  // linear, 0..1 by convention
    float pitch = 1.f;   // playback rate; 2 plays an octave up in half the time
    bool loop = false;
    int bus = 0;         // 0 is the direct output (gain 1)
    bool paused = false;
};

struct VoiceStatus {
    bool active = false;   // started and neither finished nor stopped (paused voices are active)
    bool paused = false;
    uint64_t delay = 0;    // output frames still to wait before the first sample
    double position = 0;   // in clip frames
};

class AudioMixEngine {
public:
    static constexpr int OUTPUT_CHANNELS = 2;
    static constexpr int OUTPUT_FREQUENCY = AudioClip::FREQUENCY;
    static constexpr int MAX_VOICES = 64;
    static constexpr int MAX_BUSES = 32;

    AudioMixEngine();
    AudioMixEngine(const AudioMixEngine&) = delete;
    AudioMixEngine& operator=(const AudioMixEngine&) = delete;

    // --- frame thread
    // An invalid id when the clip is null or every voice is busy.
    VoiceId Start(AudioClipPtr clip, const VoiceSettings& settings, uint64_t delayFrames = 0);
    // False once the voice is gone (finished, stopped or never started).
    bool Change(VoiceId id, const VoiceSettings& settings);
    void Stop(VoiceId id);
    void StopAll();
    VoiceStatus Status(VoiceId id) const;
    void SetBusGain(int bus, float gain);
    void SetBusGains(const float* gains, int count);  // buses 0..count-1, one lock
    float BusGain(int bus) const;
    int ActiveVoices() const;
    // Drops clips of voices that ended, so their memory does not wait for the slot's next use.
    void ReleaseFinished();

    // --- mixing thread (or the headless device on the frame thread)
    // Overwrites `out` with `frames` interleaved stereo frames, within [-1, 1]. A sum past LIMIT_KNEE
    // is limited (1 ms attack, 100 ms release, a soft knee); anything quieter is the plain sum.
    void Mix(float* out, int frames);
    static constexpr float LIMIT_KNEE = 0.9f;

private:
    struct Slot {
        AudioClipPtr clip;
        uint32_t generation = 0;
        bool active = false;
        VoiceSettings settings;
        double position = 0;
        uint64_t delay = 0;
        float lastGain = -1.f;     // gain reached at the end of the last buffer; <0: not mixed yet
        uint64_t freedInPass = 0;  // mix pass that was current when the slot went inactive
    };
    struct Work {
        const float* floats;   // the clip's samples: one of these two is set
        const int16_t* int16s;
        uint64_t frames;
        int channels;
        uint32_t slot;
        uint32_t generation;
        VoiceSettings settings;
        double position;
        uint64_t delay;
        float lastGain;
        bool finished;
    };

    Slot* Find(VoiceId id);
    const Slot* Find(VoiceId id) const;
    bool Reusable(const Slot& s) const;
    void Release(Slot& s);
    template <typename Sample>
    static void MixVoice(Work& w, const Sample* data, float busGain, float* out, int frames);
    void Limit(float* out, int frames);

    mutable std::mutex m_mutex;
    std::array<Slot, MAX_VOICES> m_slots;
    std::array<float, MAX_BUSES> m_busGains;
    uint64_t m_pass = 0;    // mix passes begun
    bool m_mixing = false;  // a pass copied voices and has not written them back yet
    uint32_t m_nextGeneration = 1;

    // Mixing-side scratch; only Mix() touches it.
    std::array<Work, MAX_VOICES> m_work;
    std::array<float, MAX_BUSES> m_workGains;
    float m_limiterEnvelope = 0.f;
};

}  // namespace engine
