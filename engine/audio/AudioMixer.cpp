/*
 * Holds group volumes in dB and moves them between snapshots, either at once or step by step.
 * BeginTransition records a start and a target for each group, and Advance then sets the volumes
 * in between until the time is used up. An exposed parameter sits on top as an override, which
 * transitions neither read nor write. Code here that alters a group's volume ends in Changed,
 * which has the audio system sync its gains.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"

namespace engine {

std::string AudioMixerGroup::Path() const { return m_parent ? m_parent->Path() + "/" + m_name : m_name; }

// Multiplying gains adds the decibels: -6 under -6 comes to about 0.25, or -12 dB. One group at
// SILENCE_DB mutes everything below it.
float AudioMixerGroup::EffectiveGain() const {
    float g = AudioMixer::DbToLinear(VolumeDb());
    for (const AudioMixerGroup* p = m_parent; p; p = p->m_parent) g *= AudioMixer::DbToLinear(p->VolumeDb());
    return g;
}

void AudioMixerSnapshot::SetVolume(const AudioMixerGroup& group, float db) {
    if (&group.Mixer() != m_mixer)
        throw std::invalid_argument("AudioMixerSnapshot '" + m_name + "': group '" + group.Name() + "' is of another mixer");
    // Only the stored value changes; BeginTransition copies it as a target, so it is heard from
    // the next TransitionTo.
    m_volumes[&group] = db;
}

float AudioMixerSnapshot::Volume(const AudioMixerGroup& group) const {
    auto it = m_volumes.find(&group);
    return it == m_volumes.end() ? 0.f : it->second;
}

void AudioMixerSnapshot::TransitionTo(float seconds) { m_mixer->BeginTransition(*this, seconds); }

float AudioMixer::DbToLinear(float db) {
    if (db <= SILENCE_DB) return 0.f;
    return std::pow(10.f, db / 20.f);
}

float AudioMixer::LinearToDb(float linear) {
    if (linear <= 0.f) return SILENCE_DB;
    return std::max(SILENCE_DB, 20.f * std::log10(linear));
}

AudioMixer::AudioMixer(AudioSystem& system, std::string name, int masterBus) : m_system(&system), m_name(std::move(name)) {
    m_groups.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, "Master", nullptr, masterBus)));
}

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
    if (!parent) parent = Master();
    if (&parent->Mixer() != this)
        throw std::invalid_argument("AudioMixer '" + m_name + "': parent group of '" + name + "' is of another mixer");
    // The parent is checked first so that a refused group takes no bus.
    const int bus = m_system->AllocateBus();
    m_groups.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, name, parent, bus)));
    Changed();
    return m_groups.back().get();
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<AudioMixerGroup*> out;
    for (auto& g : m_groups) {
        if (subPath.empty() || g->Name() == subPath) {
            out.push_back(g.get());
            continue;
        }
        const std::string path = g->Path();
        // The slash keeps "Master/Mus" from matching "Master/Music".
        if (path == subPath || path.starts_with(subPath + "/")) out.push_back(g.get());
    }
    return out;
}

AudioMixerSnapshot* AudioMixer::AddSnapshot(const std::string& name) {
    if (FindSnapshot(name)) throw std::invalid_argument("AudioMixer '" + m_name + "': snapshot '" + name + "' exists");
    m_snapshots.push_back(std::unique_ptr<AudioMixerSnapshot>(new AudioMixerSnapshot(*this, name)));
    return m_snapshots.back().get();
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(const std::string& name) const {
    for (auto& s : m_snapshots)
        if (s->Name() == name) return s.get();
    return nullptr;
}

void AudioMixer::ExposeVolume(const std::string& parameter, AudioMixerGroup& group) {
    if (&group.Mixer() != this)
        throw std::invalid_argument("AudioMixer '" + m_name + "': group '" + group.Name() + "' is of another mixer");
    m_exposed[parameter] = &group;
}

bool AudioMixer::SetFloat(const std::string& parameter, float db) {
    auto it = m_exposed.find(parameter);
    if (it == m_exposed.end()) return false;
    it->second->m_override = db;
    Changed();
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& db) const {
    auto it = m_exposed.find(parameter);
    if (it == m_exposed.end()) return false;
    db = it->second->VolumeDb();
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    auto it = m_exposed.find(parameter);
    if (it == m_exposed.end()) return false;
    // The group falls back to m_volumeDb, which transitions kept moving under the override, so it
    // may differ from the value before SetFloat.
    it->second->m_override.reset();
    Changed();
    return true;
}

void AudioMixer::BeginTransition(AudioMixerSnapshot& snapshot, float seconds) {
    m_current = &snapshot;
    for (auto& g : m_groups) {
        // Starting from the current volume lets a transition replace one that is halfway through
        // without a jump. An override is left out, so it cannot leak into the snapshot-driven
        // value.
        g->m_fromDb = g->m_volumeDb;
        g->m_toDb = snapshot.Volume(*g);
    }
    if (seconds <= 0.f) {
        // This also ends an earlier transition, which Advance would otherwise carry on.
        m_transitionLeft = 0.f;
        for (auto& g : m_groups) g->m_volumeDb = g->m_toDb;
        Changed();
        return;
    }
    m_transitionTime = seconds;
    m_transitionLeft = seconds;
}

void AudioMixer::Advance(float seconds) {
    if (m_transitionLeft <= 0.f || seconds <= 0.f) return;
    m_transitionLeft = std::max(0.f, m_transitionLeft - seconds);
    const float t = 1.f - m_transitionLeft / m_transitionTime;
    // Half a second into a 2-second move from 0 to -20 dB, t is 0.25 and the volume -5 dB. The
    // last step assigns the target itself, so no rounding is left over.
    for (auto& g : m_groups) g->m_volumeDb = m_transitionLeft > 0.f ? g->m_fromDb + (g->m_toDb - g->m_fromDb) * t : g->m_toDb;
    Changed();
}

void AudioMixer::Changed() { m_system->SyncGains(); }

}  // namespace engine
