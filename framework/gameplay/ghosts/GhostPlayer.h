#pragma once
// Replays a ghost recording by driving an opponent through IGhostPlayerInterface: interpolates
// between samples, runs faster or slower with the opponent's rubber-banding value, slides the
// opponent from where it stood onto the recorded path over the first m_lerpTime seconds, fires the
// recorded events and reports the end.
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "framework/gameplay/ghosts/GhostManager.h"

namespace OVGameplay {

// Implemented by the opponent controller that a GhostPlayer drives.
class IGhostPlayerInterface {
public:
    virtual ~IGhostPlayerInterface() = default;
    virtual void SetRecordData(const glm::vec3& position, const glm::quat& rotation) = 0;
    virtual void TriggerEvent(int recordedEvent) = 0;
    virtual void Finish() = 0;
    virtual bool IsMoving() = 0;
    virtual float RubberbandingValue() = 0;
};

class GhostPlayer : public engine::Component {
public:
    using BasicDelegate = engine::Event<>;
    // Restarts every player from the beginning of its recording.
    static inline BasicDelegate GhostReset;
    static void SendGhostResetEvent();

    float m_lerpTime = 3.f;
    bool m_fixedUpdate = true;  // step in the fixed step; else once per frame, late

    // Loads the manager's next random recording; stays idle when there is none.
    void StartPlayBack();
    // Plays the given recording from its start.
    void StartPlayback(GhostManager::GhostData ghostData);
    void RegisterAiController(IGhostPlayerInterface* ai);
    // Keeps the top-speed modifier at 1 whatever is passed, as the opponent API defines it.
    void SetSpeedModifier(float a);

    bool IsPlaying() const { return m_ghostData.has_value(); }
    float PlaybackTime() const { return m_time; }

    void OnCreate() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void ResetPlayback();
    void Step(float stepLength);
    IGhostPlayerInterface* Controller() const;

    IGhostPlayerInterface* m_aiController = nullptr;
    engine::Ref<engine::Component> m_aiComponent;  // set when the controller is a component: it may die
    bool m_aiIsComponent = false;
    std::optional<GhostManager::GhostData> m_ghostData;
    glm::vec3 m_initialPos{0.f};
    float m_rubberBandSpeedControl = 1.f;
    float m_time = 0.f;
    int m_lastFrame = -1;
    float m_topSpeedModifier = 1.f;
    bool m_doRubberBanding = false;
};

}  // namespace OVGameplay
