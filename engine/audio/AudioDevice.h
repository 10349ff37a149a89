#pragma once
// Where mixed sound goes. The SDL2 device pulls buffers from its own thread through the engine's
// callback; the headless device mixes on a thread of its own as the frame clock advances, so playback
// positions, is-playing and clip ends follow the same code path with or without a sound card, and
// the frame thread pays for neither.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixEngine.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool IsHeadless() const = 0;
    // Frame thread, once per frame: real seconds since the last call.
    virtual void Advance(float seconds) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual std::string Describe() const = 0;
    // Frame thread: returns once the mixing that Advance asked for is done.
    virtual void Sync() {}
};

// Advance hands the frame's worth of mixing to the device's thread and returns; the next Advance,
// Sync, FramesMixed and LastBuffer wait for it. The runtime's audio system syncs at the end of every
// frame, so between frames the buffer and the voices' positions are exactly those of a mix on the
// frame thread.
class HeadlessAudioDevice : public AudioDevice {
public:
    explicit HeadlessAudioDevice(AudioMixEngine& engine) : m_engine(engine) {}
    ~HeadlessAudioDevice() override;
    HeadlessAudioDevice(const HeadlessAudioDevice&) = delete;
    HeadlessAudioDevice& operator=(const HeadlessAudioDevice&) = delete;

    bool IsHeadless() const override { return true; }
    void Advance(float seconds) override;
    void SetPaused(bool paused) override;
    std::string Describe() const override { return "headless"; }
    void Sync() override;

    uint64_t FramesMixed() const;
    // The frames mixed by the last Advance, interleaved stereo.
    const std::vector<float>& LastBuffer() const;

private:
    void Wait() const;
    void Run();

    AudioMixEngine& m_engine;
    bool m_paused = false;
    double m_carry = 0;  // fractional frames owed from earlier frames
    uint64_t m_framesMixed = 0;
    std::vector<float> m_buffer;

    // The mixing thread starts with the first frame that has sound to mix.
    std::thread m_thread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    int m_pending = 0;  // frames asked for and not mixed yet
    bool m_stop = false;
};

// Opens the default output at 44,100 Hz, float stereo (SDL converts when the hardware differs),
// paused: SetPaused(false) starts the callback. Returns null, with the reason in `error`, when no
// device can be opened. Safe to call off the frame thread: the probe can take a tenth of a second
// when there is no sound card.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(AudioMixEngine& engine, std::string& error);

}  // namespace engine
