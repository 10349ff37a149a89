/*
 * Plays one main clip and any overlapping one-shots through voices of the mix engine. The source
 * keeps its own settings and voice ids; the volume, pitch, loop and output setters store a value
 * and call Apply, which pushes it to the voices still running and drops the ids of those that
 * ended. The audio system is looked up when something is first played, and until then a null
 * m_system means there are no voices to update or stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Voices and the pause state are not copied: two sources holding one voice id would stop and
// change each other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      m_clip(other.m_clip),
      m_volume(other.m_volume),
      m_pitch(other.m_pitch),
      m_loop(other.m_loop),
      m_output(other.m_output) {}

AudioSystem& AudioSource::System() {
    if (!m_system) m_system = &AudioSystem::For(GetRuntime());
    return *m_system;
}

VoiceSettings AudioSource::Settings() const {
    return VoiceSettings{m_volume, m_pitch, m_loop, m_output ? m_output->Bus() : 0, m_paused};
}

void AudioSource::Apply() {
    if (!m_system) return;
    VoiceSettings s = Settings();
    if (m_voice.Valid() && !m_system->Engine().Change(m_voice, s)) m_voice = {};
    s.loop = false;
    const float volume = s.volume;
    // The predicate also does the update: with source volume 0.5 and scale 0.5 the shot is set to
    // 0.25, and it is erased when Change reports it gone.
    std::erase_if(m_oneShots, [&](const OneShot& shot) {
        s.volume = volume * shot.volumeScale;
        return !m_system->Engine().Change(shot.voice, s);
    });
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.f, 1.f);
    Apply();
}

void AudioSource::SetPitch(float pitch) {
    m_pitch = std::clamp(pitch, 0.f, 3.f);
    Apply();
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    Apply();
}

void AudioSource::SetOutputGroup(AudioMixerGroup* group) {
    m_output = group;
    Apply();
}

void AudioSource::Play(uint64_t delaySamples) {
    AudioMixEngine& engine = System().Engine();
    // One-shots are left playing; only the main voice is stopped, even when there is no clip to
    // follow it.
    if (m_voice.Valid()) engine.Stop(m_voice);
    m_voice = {};
    if (!m_clip) return;
    if (m_paused) {
        // Play on a paused source starts afresh; paused one-shots resume with it.
        m_paused = false;
        // m_voice is empty by now, so this reaches only the one-shots.
        Apply();
    }
    m_voice = engine.Start(m_clip, Settings(), delaySamples);
    if (!m_voice.Valid()) Log::Warning("AudioSource: every voice is busy; '" + m_clip->Name() + "' not played", &Owner());
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) return;
    AudioMixEngine& engine = System().Engine();
    // Without this, ids of finished shots would pile up until the next Apply or Stop.
    std::erase_if(m_oneShots, [&](const OneShot& shot) { return !engine.Status(shot.voice).active; });
    volumeScale = std::max(0.f, volumeScale);
    VoiceSettings s = Settings();
    s.loop = false;
    s.paused = false;
    s.volume = m_volume * volumeScale;
    VoiceId id = engine.Start(clip, s);
    if (!id.Valid()) {
        Log::Warning("AudioSource: every voice is busy; one-shot '" + clip->Name() + "' not played", &Owner());
        return;
    }
    m_oneShots.push_back(OneShot{id, volumeScale});
}

void AudioSource::Stop() {
    m_paused = false;
    if (!m_system) return;
    if (m_voice.Valid()) m_system->Engine().Stop(m_voice);
    for (const OneShot& shot : m_oneShots) m_system->Engine().Stop(shot.voice);
    m_voice = {};
    m_oneShots.clear();
}

void AudioSource::Pause() {
    if (m_paused) return;
    m_paused = true;
    Apply();
}

void AudioSource::UnPause() {
    if (!m_paused) return;
    m_paused = false;
    Apply();
}

bool AudioSource::IsPlaying() const {
    if (!m_system || m_paused) return false;
    // A voice still waiting out its delay counts as playing, and an empty id reports inactive.
    if (m_system->Engine().Status(m_voice).active) return true;
    for (const OneShot& shot : m_oneShots)
        if (m_system->Engine().Status(shot.voice).active) return true;
    return false;
}

uint64_t AudioSource::TimeSamples() const {
    if (!m_system) return 0;
    // Status gives position 0 once the voice has ended, so this drops back to 0 after the clip
    // finishes.
    return static_cast<uint64_t>(m_system->Engine().Status(m_voice).position);
}

float AudioSource::Time() const {
    if (!m_system) return 0.f;
    return static_cast<float>(m_system->Engine().Status(m_voice).position / AudioClip::FREQUENCY);
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

AudioSource* AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, glm::vec3 position, float volume) {
    Runtime* rt = Runtime::Current();
    if (!clip || !rt) return nullptr;
    SceneObject* object = rt->CreateObject("One shot audio");
    object->GetTransform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    // Clip and volume are set before Play so that the first buffer already has them. The source is
    // returned even if no voice was free.
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    source->System().AddTemporary(*object, *source);
    return source;
}

}  // namespace engine
