#include "framework/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/core/MathHelper.h"

namespace OVAudio {

void AudioChannel::Init(engine::AudioMixerGroup* mixerGroup) {
    m_audioMixerGroup = mixerGroup;
    auto* source = Owner().AddComponent<engine::AudioSource>();
    source->SetOutputGroup(mixerGroup);
    m_audioSource = engine::Ref<engine::AudioSource>(source);
}

void AudioChannel::SetLooping(bool looping) {
    if (auto* s = GetAudioSource()) s->SetLoop(looping);
}

void AudioChannel::Play(const AudioClipReference& clip, uint64_t delay, bool force, bool looping, Callback callback, float pitch) {
    engine::AudioSource* source = GetAudioSource();
    if (!clip.audioClip || !source) return;
    if (source->IsPlaying() && !force) return;
    source->SetClip(clip.audioClip);
    source->SetPitch(pitch);
    m_callback = std::move(callback);
    source->SetVolume(clip.volume * m_baseVolume);
    source->SetLoop(looping);
    StartRoutine(WaitForClipEnd(clip.audioClip->Length()));
    source->Play(delay);
}

engine::Routine AudioChannel::WaitForClipEnd(float length) {
    co_await engine::Seconds{length};
    if (m_callback) {
        // A copy: the callback may well start the next clip and replace itself.
        Callback callback = m_callback;
        callback();
    }
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume, float pitch) {
    engine::AudioSource* source = GetAudioSource();
    if (!clip.audioClip || !source) return;
    source->PlayOneShot(clip.audioClip, clip.volume * volume);
    source->SetPitch(pitch);
}

void AudioChannel::Stop() {
    if (auto* s = GetAudioSource()) s->Stop();
}

void AudioChannel::Pause(float time) {
    m_channelPaused = true;
    // A fade still running would otherwise undo an immediate pause or resume when it ends.
    StopRoutine(m_pauseFn);
    if (OVCore::MathHelper::Approximately(time, 0.f)) {
        if (auto* s = GetAudioSource()) s->Pause();
        return;
    }
    m_pauseFn = StartRoutine(Fade(0.f, time));
}

void AudioChannel::Unpause(float time) {
    m_channelPaused = false;
    StopRoutine(m_pauseFn);
    if (OVCore::MathHelper::Approximately(time, 0.f)) {
        if (auto* s = GetAudioSource()) s->UnPause();
        return;
    }
    m_pauseFn = StartRoutine(Fade(m_baseVolume, time));
}

engine::Routine AudioChannel::Fade(float target, float time) {
    engine::AudioSource* source = GetAudioSource();
    if (!source) co_return;
    target = std::clamp(target, 0.f, 1.f);  // the source cannot go beyond full volume
    const float start = source->Volume();
    // Resuming also covers a source paused at full volume (an immediate Pause), not only one
    // faded to silence, so the channel never reads unpaused while its source stays paused.
    if (target > 0.f && (start == 0.f || source->IsPaused())) source->UnPause();
    const float rate = std::abs(target - start) / time;
    while (true) {
        source = GetAudioSource();
        if (!source) co_return;
        float volume = source->Volume();
        if (OVCore::MathHelper::Approximately(volume, target)) {
            source->SetVolume(target);
            if (target == 0.f) source->Pause();
            m_pauseFn.Clear();
            co_return;
        }
        const float step = rate * engine::Time::DeltaTime();
        volume = volume < target ? std::min(target, volume + step) : std::max(target, volume - step);
        source->SetVolume(volume);
        co_await engine::NextFrame{};
    }
}

}  // namespace OVAudio
