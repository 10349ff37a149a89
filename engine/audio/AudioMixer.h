#pragma once
// A mixer: a tree of groups under a master group, each with a volume in dB, moved between
// snapshots (stored group volumes) over a transition time. Exposed parameters let code set a
// group's volume by name; a set parameter overrides the snapshots until it is cleared.
// Owned by the AudioSystem; groups and snapshots live as long as their mixer.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;
class AudioSystem;

class AudioMixerGroup {
public:
    const std::string& Name() const { return m_name; }
    std::string Path() const;  // "Master/Music"
    AudioMixerGroup* Parent() const { return m_parent; }
    AudioMixer& Mixer() const { return *m_mixer; }
    int Bus() const { return m_bus; }
    // The volume in effect: the exposed parameter when set, otherwise the snapshot-driven value.
    float VolumeDb() const { return m_override ? *m_override : m_volumeDb; }
    // Linear gain of this group times that of every group above it.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    friend class AudioMixerSnapshot;
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent, int bus)
        : m_mixer(&mixer), m_name(std::move(name)), m_parent(parent), m_bus(bus) {}

    AudioMixer* m_mixer;
    std::string m_name;
    AudioMixerGroup* m_parent;
    int m_bus;
    float m_volumeDb = 0.f;
    std::optional<float> m_override;
    // A running transition.
    float m_fromDb = 0.f;
    float m_toDb = 0.f;
};

class AudioMixerSnapshot {
public:
    const std::string& Name() const { return m_name; }
    AudioMixer& Mixer() const { return *m_mixer; }
    void SetVolume(const AudioMixerGroup& group, float db);
    float Volume(const AudioMixerGroup& group) const;  // 0 dB for a group the snapshot never set
    // Moves every group of the mixer to this snapshot's volume; at once when seconds <= 0.
    void TransitionTo(float seconds);

private:
    friend class AudioMixer;
    AudioMixerSnapshot(AudioMixer& mixer, std::string name) : m_mixer(&mixer), m_name(std::move(name)) {}

    AudioMixer* m_mixer;
    std::string m_name;
    std::map<const AudioMixerGroup*, float> m_volumes;
};

class AudioMixer {
public:
    static constexpr float SILENCE_DB = -80.f;  // at or below: gain 0
    static float DbToLinear(float db);
    static float LinearToDb(float linear);

    AudioMixer(AudioSystem& system, std::string name, int masterBus);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& Name() const { return m_name; }
    AudioMixerGroup* Master() const { return m_groups.front().get(); }
    // Groups are listed in the order added, the master first. A null parent means the master.
    AudioMixerGroup* AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return m_groups; }
    // Every group for the empty path; otherwise groups whose name or path equals it or whose path
    // lies below it ("Master" finds the whole tree). In the mixer's order.
    std::vector<AudioMixerGroup*> FindMatchingGroups(const std::string& subPath) const;

    AudioMixerSnapshot* AddSnapshot(const std::string& name);
    AudioMixerSnapshot* FindSnapshot(const std::string& name) const;
    AudioMixerSnapshot* CurrentSnapshot() const { return m_current; }
    bool InTransition() const { return m_transitionLeft > 0.f; }

    void ExposeVolume(const std::string& parameter, AudioMixerGroup& group);
    bool SetFloat(const std::string& parameter, float db);  // false for an unknown parameter
    bool GetFloat(const std::string& parameter, float& db) const;
    bool ClearFloat(const std::string& parameter);

    // Moves a running transition on by real seconds (the audio system calls this every frame).
    void Advance(float seconds);

private:
    friend class AudioMixerSnapshot;
    void BeginTransition(AudioMixerSnapshot& snapshot, float seconds);
    void Changed();

    AudioSystem* m_system;
    std::string m_name;
    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> m_snapshots;
    std::map<std::string, AudioMixerGroup*> m_exposed;
    AudioMixerSnapshot* m_current = nullptr;
    float m_transitionTime = 0.f;
    float m_transitionLeft = 0.f;
};

}  // namespace engine
