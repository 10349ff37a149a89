#pragma once
// The audio backend of a runtime: the voice mixer, the output device and the mixers (groups and
// snapshots). Reach it with AudioSystem::For(runtime) (adds one on first use) or
// runtime.GetSystem<engine::AudioSystem>().
//
// Every frame (RuntimeSystem::Update): mixer transitions advance by real time, group gains go to the
// voice mixer, the headless device mixes the frame's worth of sound, and finished temporary sources
// of PlayClipAtPoint are destroyed.
//
// A system with a sound card opens its device on a thread of its own and plays headless until the
// device is there; the first frame never waits for the probe. Voices carry over to the device.
#include <future>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource;
class SceneObject;

class AudioSystem : public RuntimeSystem {
public:
    // Headless, or the SDL2 device once it has opened; when none opens, headless with an
    // information in the log.
    explicit AudioSystem(bool headless);
    ~AudioSystem() override;

    // The runtime's audio system, added (headless when the runtime is) if it has none yet.
    static AudioSystem& For(Runtime& runtime);

    bool IsHeadless() const { return m_device->IsHeadless(); }
    AudioDevice& Device() { return *m_device; }
    HeadlessAudioDevice* Headless() { return dynamic_cast<HeadlessAudioDevice*>(m_device.get()); }
    AudioMixEngine& Engine() { return m_engine; }
    // Waits for the device being opened, if any, and takes it (or logs why there is none). Frames
    // take it on their own once it is there; this is for tests and tools that need it now.
    void WaitForDevice();

    // A new mixer with its master group "Master".
    AudioMixer* CreateMixer(const std::string& name);
    AudioMixer* FindMixer(const std::string& name) const;

    // Frame thread: hands the group gains to the voice mixer and mixes `frames` stereo frames into
    // `out`, as the device callback would. For tests and tools; not while a real device is running.
    void Mix(float* out, int frames);

    // Pushes every group's effective gain to the voice mixer (mixers call it on every change).
    void SyncGains();

    void Update(Runtime& runtime) override;
    void Pause(Runtime& runtime, bool paused) override;
    void Shutdown(Runtime& runtime) override;

private:
    friend class AudioMixer;
    friend class AudioSource;
    int AllocateBus();
    void AddTemporary(SceneObject& object, AudioSource& source);
    void AdoptDevice();

    struct Opened {
        std::unique_ptr<AudioDevice> device;
        std::string error;
    };

    AudioMixEngine m_engine;
    std::unique_ptr<AudioDevice> m_device;
    std::future<Opened> m_opening;  // valid while the SDL2 device is being opened
    bool m_paused = false;
    std::vector<std::unique_ptr<AudioMixer>> m_mixers;
    int m_nextBus = 1;  // bus 0 is the direct output
    struct Temporary {
        Ref<SceneObject> object;
        Ref<AudioSource> source;
    };
    std::vector<Temporary> m_temporaries;
};

}  // namespace engine
