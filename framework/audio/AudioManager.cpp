/*
 * Creates one channel per mixer group and routes Play and PlayOneShot either to that channel or,
 * when the index has none, to a temporary source at the origin. The two switches take effect in
 * one of two ways: a mixer snapshot mutes the channels while they run on, or new plays are refused
 * and current ones stopped. ApplySnapshot records in m_snapshotApplies which way holds for the
 * channels; MayPlay and StopSwitchedOff read it, so ApplySnapshot has to run before them after a
 * switch changes.
 */
#include "framework/audio/AudioManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "framework/audio/AudioSwitchStore.h"
#include "framework/core/RoutineRunner.h"

namespace OVAudio {

void AudioManager::Initialise(IDelegate* del) {
    m_delegate = del;
    if (!m_delegate) return;

    engine::Runtime* runtime = engine::Runtime::Current();
    engine::AudioMixer* mixer = m_delegate->GetAudioMixer();
    if (mixer && runtime) {
        const auto groups = mixer->FindMatchingGroups("");
        // A channel's index is its group's position in this list, so the group order has to agree
        // with CHANNEL_MASTER, CHANNEL_MUSIC and CHANNEL_SFX.
        for (size_t i = 0; i < groups.size(); ++i) {
            engine::SceneObject* object = runtime->CreateObject(groups[i]->Name() + " Channel (" + std::to_string(i) + ")");
            auto* channel = object->AddComponent<AudioChannel>();
            runtime->SurviveSceneLoads(object);
            channel->Init(groups[i]);
            m_channels.emplace_back(channel);
        }
    }

    m_musicEnabled = AudioSwitchStore::Read(KEY_MUSIC_ENABLED);
    m_sfxEnabled = AudioSwitchStore::Read(KEY_SFX_ENABLED);
    // Comes after the channels are made: with m_channels still empty it would record that no
    // snapshot applies, and plays on a switched-off channel would be refused instead of muted.
    ApplySnapshot();
}

void AudioManager::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    ApplySnapshot();
    StopSwitchedOff();
    SaveSwitches();
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    ApplySnapshot();
    StopSwitchedOff();
    SaveSwitches();
}

// Sources played at the origin are stopped whether or not a snapshot applies, since they are
// tracked here and not on a channel. Channels are stopped only without a snapshot; with one they
// keep running muted.
void AudioManager::StopSwitchedOff() {
    for (int which = 0; which < 2; ++which) {
        auto& sources = m_unmixed[which];
        if (which == 0 ? m_musicEnabled : m_sfxEnabled) continue;
        for (auto& r : sources)
            if (engine::AudioSource* source = r.Get()) source->Stop();
        sources.clear();
    }
    if (m_snapshotApplies) return;
    // No snapshot silences the channels: what is playing on a switched-off one stops.
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (!SwitchFor(static_cast<int>(i)))
            if (AudioChannel* c = m_channels[i].Get()) c->Stop();
}

OVAudio::AudioSoundList* AudioManager::AudioSoundList() const {
    return m_delegate ? m_delegate->GetAudioSoundList() : nullptr;
}

void AudioManager::UseMix(const Mix& mix, float seconds) {
    // Either all four snapshots are kept or none, which is why ApplySnapshot can test m_mix.all
    // alone before using the other three.
    m_mix = mix.all && mix.none && mix.music && mix.sfx ? mix : Mix{};
    ApplySnapshot(seconds);
}

void AudioManager::ApplySnapshot(float seconds) {
    // Cleared first so that both early returns leave it false, and the switches then work by
    // refusing and stopping plays.
    m_snapshotApplies = false;
    if (!m_delegate) return;
    engine::AudioMixerSnapshot* snapshot = nullptr;
    if (m_mix.all)
        snapshot = m_musicEnabled ? (m_sfxEnabled ? m_mix.all : m_mix.music) : (m_sfxEnabled ? m_mix.sfx : m_mix.none);
    else
        snapshot = m_musicEnabled ? (m_sfxEnabled ? m_delegate->GetAllSnapshot() : m_delegate->GetMusicSnapshot())
                                  : (m_sfxEnabled ? m_delegate->GetSFXSnapshot() : m_delegate->GetNoneSnapshot());
    if (!snapshot) return;
    snapshot->TransitionTo(seconds);
    // A snapshot reaches sound only through channels, so with no channels the transition alone
    // does not count as applying the switches.
    m_snapshotApplies = !m_channels.empty();
}

void AudioManager::SaveSwitches() {
    AudioSwitchStore::Write(KEY_MUSIC_ENABLED, m_musicEnabled);
    AudioSwitchStore::Write(KEY_SFX_ENABLED, m_sfxEnabled);
}

// Turns an index into a live channel or throws. std::out_of_range derives from std::logic_error,
// so a caller that treats a bad index and a destroyed channel differently must catch out_of_range
// first.
AudioChannel& AudioManager::Checked(int channel, const char* operation) const {
    if (!InRange(channel))
        throw std::out_of_range(std::string("AudioManager::") + operation + ": no channel " + std::to_string(channel) +
                                " (there are " + std::to_string(m_channels.size()) + ")");
    AudioChannel* c = m_channels[static_cast<size_t>(channel)].Get();
    if (!c) throw std::logic_error(std::string("AudioManager::") + operation + ": channel " + std::to_string(channel) + " was destroyed");
    return *c;
}

void AudioManager::Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
                        Callback callback, float pitch) {
    if (!MayPlay(channel)) return;
    // The switch was tested above with the raw index, so -1 or 7 follows the effects switch. This
    // path plays once and passes on only the clip: delay, looping, pitch and callback have no
    // effect.
    if (!InRange(channel)) {
        PlayUnmixed(clipRef, channel, 1.f);
        return;
    }
    if (AudioChannel* c = m_channels[static_cast<size_t>(channel)].Get())
        c->Play(clipRef, delay, force, looping, std::move(callback), pitch);
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) {
    if (!MayPlay(channel)) return;
    if (!InRange(channel)) {
        PlayUnmixed(clip, channel, volume);
        return;
    }
    if (AudioChannel* c = m_channels[static_cast<size_t>(channel)].Get()) c->PlayOneShot(clip, volume, pitch);
}

void AudioManager::PlayUnmixed(const AudioClipReference& clip, int channel, float volume) {
    if (!clip.audioClip) return;
    // With a mixer this is a channel index out of range: full volume, as always. Without one there
    // is nothing else to apply the clip's volume.
    const float gain = m_channels.empty() ? clip.volume * volume : 1.f;
    engine::AudioSource* source = engine::AudioSource::PlayClipAtPoint(clip.audioClip, glm::vec3(0.f), gain);
    if (!source) return;
    auto& sources = m_unmixed[channel == CHANNEL_MUSIC ? 0 : 1];
    // Drops references whose source is already gone, so the list does not grow with every one-shot
    // played.
    std::erase_if(sources, [](const engine::Ref<engine::AudioSource>& r) { return !r; });
    sources.emplace_back(source);
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, glm::vec3 /*position*/) {
    if (clip.audioClip) engine::AudioSource::PlayClipAtPoint(clip.audioClip, glm::vec3(0.f));
}

void AudioManager::Stop(int channel) {
    if (!InRange(channel)) return;
    if (AudioChannel* c = m_channels[static_cast<size_t>(channel)].Get()) c->Stop();
}

void AudioManager::SetLooping(int channel, bool looping) { Checked(channel, "SetLooping").SetLooping(looping); }

namespace {

// Moves linearly from the volume found at the start: from 1 to 0 over 2 seconds, 0.5 seconds in
// gives 0.75. The source can be destroyed while the routine waits, so the reference is resolved
// again after each resume and the fade ends quietly if it is gone.
engine::Routine FadeVolume(engine::Ref<engine::AudioSource> source, float volume, float time) {
    engine::AudioSource* s = source.Get();
    if (!s) co_return;
    const float start = s->Volume();
    float elapsed = 0.f;
    while (elapsed < time) {
        elapsed += engine::Time::DeltaTime();
        s = source.Get();
        if (!s) co_return;
        s->SetVolume(start + (volume - start) * std::min(elapsed / time, 1.f));
        if (elapsed >= time) break;
        co_await engine::NextFrame{};
    }
    if ((s = source.Get())) s->SetVolume(volume);
}

}  // namespace

void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    AudioChannel& c = Checked(channel, "SetChannelVolumeInTime");
    engine::AudioSource* source = c.GetAudioSource();
    if (!source) return;
    // Zero or negative times are set at once, without starting a routine.
    if (time <= 0.f) {
        source->SetVolume(volume);
        return;
    }
    OVCore::RoutineRunner::Run(FadeVolume(engine::Ref<engine::AudioSource>(source), volume, time));
}

void AudioManager::PauseChannel(int channel, float time) { Checked(channel, "PauseChannel").Pause(time); }
void AudioManager::UnpauseChannel(int channel, float time) { Checked(channel, "UnpauseChannel").Unpause(time); }
AudioChannel* AudioManager::GetChannel(int channel) const { return &Checked(channel, "GetChannel"); }
engine::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const {
    return Checked(channel, "GetAudioSourceForChannel").GetAudioSource();
}

}  // namespace OVAudio
