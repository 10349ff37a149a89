#pragma once
// Plays one clip's time line on scaled game time: transform tracks (keys interpolated linearly),
// activation tracks (an object active inside a time window) and event keys (fired once per run as
// the playhead passes them). A run starts from the beginning with Play(), can be paused and
// resumed, and holds the last pose at the end. Freezing game time (the time scale) freezes it too.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

struct TransformKey {
    float time = 0.f;
    glm::vec3 position{0.f};
    glm::vec3 eulerAngles{0.f};
    glm::vec3 scale{1.f};
};

struct TransformTrack {
    Ref<Transform> target;
    std::vector<TransformKey> keys;  // in time order
};

struct ActivationTrack {
    Ref<SceneObject> target;
    float start = 0.f, end = 0.f;  // active for start <= t < end
};

struct EventKey {
    float time = 0.f;
    std::string name;
    std::function<void()> fire;
};

class TimelineDirector : public Component {
public:
    std::vector<TransformTrack> m_transformTracks;
    std::vector<ActivationTrack> m_activationTracks;
    std::vector<EventKey> m_eventKeys;
    float m_duration = 0.f;  // seconds; the run ends here

    void Play();    // from the beginning
    void Pause();
    void Resume();  // continues a paused run; nothing when none
    bool IsPlaying() const { return m_playing; }
    float GetTime() const { return m_time; }

    void OnUpdate() override;

private:
    // Poses every track at m_time and fires the keys in (from, m_time].
    void Evaluate(float from, bool includeFrom);
    bool m_playing = false;
    bool m_started = false;
    float m_time = 0.f;
};

}  // namespace engine
