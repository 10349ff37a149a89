#pragma once
// Where mixed sound goes. The SDL2 device pulls buffers from its own thread through the engine's
// callback; the headless device mixes on the frame thread as the frame clock advances, so playback
// positions, is-playing and clip ends follow the same code path with or without a sound card.
// (A mixing thread for the headless device was measured: waking it and waiting for it each frame
// cost the frame thread more than the mixing it took away.)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
};

class HeadlessAudioDevice : public AudioDevice {
public:
    explicit HeadlessAudioDevice(AudioMixEngine& engine) : m_engine(engine) {}
    bool IsHeadless() const override { return true; }
    void Advance(float seconds) override;
    void SetPaused(bool paused) override { m_paused = paused; }
    std::string Describe() const override { return "headless"; }

    uint64_t FramesMixed() const { return m_framesMixed; }
    // The frames mixed by the last Advance, interleaved stereo.
    const std::vector<float>& LastBuffer() const { return m_buffer; }
    // Called on the frame thread with every buffer as it is mixed (interleaved stereo): what a
    // speaker would have played, for a recording. An empty tap removes it.
    using Tap = std::function<void(const float* samples, int frames)>;
    void SetTap(Tap tap) { m_tap = std::move(tap); }

private:
    AudioMixEngine& m_engine;
    bool m_paused = false;
    double m_carry = 0;  // fractional frames owed from earlier frames
    uint64_t m_framesMixed = 0;
    std::vector<float> m_buffer;
    Tap m_tap;
};

// Opens the default output at 44,100 Hz, float stereo (SDL converts when the hardware differs),
// paused: SetPaused(false) starts the callback. Returns null, with the reason in `error`, when no
// device can be opened. Safe to call off the frame thread: the probe can take a tenth of a second
// when there is no sound card.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(AudioMixEngine& engine, std::string& error);

}  // namespace engine
