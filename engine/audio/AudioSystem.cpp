/*
 * Owns the sound engine together with whichever device drives it, and steps both once a frame. A
 * headless device is in place from construction, so m_device can be used while the real one is
 * still opening. The pending result waits in m_opening until Update or WaitForDevice swaps it in.
 * Mixer groups each take a bus number here, and SyncGains turns the group tree into the flat gain
 * table the engine reads.
 */
#include "engine/audio/AudioSystem.h"

#include <chrono>
#include <future>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

AudioSystem::AudioSystem(bool headless) : m_device(std::make_unique<HeadlessAudioDevice>(m_engine)) {
    if (headless) return;
#ifdef __EMSCRIPTEN__
    // A browser page has no threads, and its sound device opens at once.
    std::promise<Opened> now;
    Opened opened;
    opened.device = OpenSdlAudioDevice(m_engine, opened.error);
    // Fulfilling the promise at once makes the future ready, so the first Update adopts the device
    // by the same path as a threaded open.
    now.set_value(std::move(opened));
    m_opening = now.get_future();
#else
    // The task uses m_engine but leaves m_device alone, so the swap happens only in AdoptDevice;
    // the engine has to outlive the task.
    m_opening = std::async(std::launch::async, [this] {
        Opened opened;
        opened.device = OpenSdlAudioDevice(m_engine, opened.error);
        return opened;
    });
#endif
}

AudioSystem::~AudioSystem() {
    // The devices go first: their threads must stop calling into the engine before the engine dies.
    if (m_opening.valid()) m_opening.get();
    m_device.reset();
}

void AudioSystem::AdoptDevice() {
    // get() also invalidates the future, and valid() is how the other methods tell that an open is
    // still pending.
    Opened opened = m_opening.get();
    if (!opened.device) {
        Log::Info("Audio: no output device could be opened (" + opened.error + "); playing headless");
        return;
    }
    // Taken between frames, so the headless device's last buffer is done before the callback starts.
    m_device = std::move(opened.device);
    // Carries over a pause requested while the device was still opening.
    m_device->SetPaused(m_paused);
}

void AudioSystem::WaitForDevice() {
    if (m_opening.valid()) AdoptDevice();
}

AudioSystem& AudioSystem::For(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<AudioSystem>()) return *s;
    return *runtime.AddSystem<AudioSystem>(runtime.Options().headless);
}

AudioMixer* AudioSystem::CreateMixer(const std::string& name) {
    m_mixers.push_back(std::make_unique<AudioMixer>(*this, name, AllocateBus()));
    SyncGains();
    return m_mixers.back().get();
}

AudioMixer* AudioSystem::FindMixer(const std::string& name) const {
    for (auto& m : m_mixers)
        if (m->Name() == name) return m.get();
    return nullptr;
}

int AudioSystem::AllocateBus() {
    // Numbers start at 1 and are not handed back: with 32 buses, 31 groups fit (1 to 31) and the
    // next one throws.
    if (m_nextBus >= AudioMixEngine::MAX_BUSES)
        throw std::length_error("AudioSystem: more than " + std::to_string(AudioMixEngine::MAX_BUSES - 1) + " mixer groups");
    return m_nextBus++;
}

void AudioSystem::SyncGains() {
    float gains[AudioMixEngine::MAX_BUSES];
    // Bus 0 belongs to no group and so keeps gain 1.
    for (float& g : gains) g = 1.f;
    for (auto& m : m_mixers)
        for (auto& g : m->Groups()) gains[g->Bus()] = g->EffectiveGain();
    m_engine.SetBusGains(gains, m_nextBus);
}

void AudioSystem::Mix(float* out, int frames) {
    SyncGains();
    m_engine.Mix(out, frames);
}

void AudioSystem::AddTemporary(SceneObject& object, AudioSource& source) {
    m_temporaries.push_back(Temporary{Ref<SceneObject>(&object), Ref<AudioSource>(&source)});
}

void AudioSystem::Update(Runtime& runtime) {
    if (m_opening.valid() && m_opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready) AdoptDevice();
    const float dt = runtime.GetTime().unscaledDeltaTime;
    for (auto& m : m_mixers) m->Advance(dt);
    m_device->Advance(dt);
    m_engine.ReleaseFinished();
    std::erase_if(m_temporaries, [&](const Temporary& t) {
        SceneObject* o = t.object.Get();
        if (!o) return true;
        AudioSource* s = t.source.Get();
        // IsPlaying is false for a paused source, so the second test keeps a paused one-shot from
        // being destroyed before it resumes.
        if (s && (s->IsPlaying() || s->IsPaused())) return false;
        runtime.Destroy(o);
        return true;
    });
}

void AudioSystem::Pause(Runtime&, bool paused) {
    m_paused = paused;
    m_device->SetPaused(paused);
}

void AudioSystem::Shutdown(Runtime&) {
    if (m_opening.valid()) m_opening.get();
    m_engine.StopAll();
    m_device.reset();
    // A headless device takes over, so m_device is not null for calls that come after shutdown.
    m_device = std::make_unique<HeadlessAudioDevice>(m_engine);
}

}  // namespace engine
