#pragma once
// Keeps an indicator on the screen edge for each registered world target that is off screen,
// optionally rotated towards it and scaled by its distance from the screen centre, and reports when
// a target first enters and first leaves the screen. The static operations act on the instance
// created last, while it lives.
//
// A target counts as on screen only in front of the camera. One behind it is mirrored through the
// screen centre (the projection flips it) and pushed out to the edge, so its indicator points to
// the side it lies on.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace OVGameplay {

class OnScreenIndicators : public engine::Component {
public:
    static constexpr int MAX_ITERATIONS = 1000;
    static constexpr float SCALE_SPEED = 0.05f;
    static constexpr float MOVE_SPEED = 0.005f;
    static constexpr float DOUBLE_SCREEN_SIZE = 2.f;

    using Callback = std::function<void()>;

    struct TargetData {
        engine::Ref<engine::SceneObject> indicator;
        bool projectionCalculated = false;
        glm::vec3 projectedPosition{0.f};
        bool onceOnScreen = false;
        bool onScreenNotified = false;
        bool outOfScreenNotified = false;
        Callback enterScreenCallback;
        Callback exitScreenCallback;
    };

    engine::Ref<engine::SceneObject> m_indicatorModel;  // instantiated once per target, under this transform
    bool m_rotate = false;
    bool m_forceShowOnScreen = false;
    bool m_clearOnScreenExit = false;
    bool m_projectDirection = false;
    bool m_scaleWithDistance = false;
    float m_edgeBuffer = 50.f;  // canvas units
    float m_projectionStep = 1.f;
    float m_maxScale = 2.f, m_minScale = 1.f;
    float m_moveSpeedScaled = 0.f;  // per frame
    bool m_wasOnScreen = false;
    std::vector<engine::Ref<engine::SceneObject>> m_targets;
    std::vector<TargetData> m_targetData;

    static inline bool s_showing = true;

    static void AddTarget(engine::SceneObject* target, Callback enterScreenCallback = {}, Callback exitScreenCallback = {});
    static void RemoveTarget(engine::SceneObject* target);
    static void Show() { s_showing = true; }
    static void Hide() { s_showing = false; }
    // The instance the static operations use, or null once it was destroyed.
    static OnScreenIndicators* CurrentInstance() { return s_currentInstance.Get(); }

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void Position(engine::SceneObject& target, TargetData& data, glm::vec2 screen, glm::vec2 container);
    std::vector<Callback> m_pending;  // callbacks of this pass, run after it

    static inline engine::Ref<OnScreenIndicators> s_currentInstance;
};

}  // namespace OVGameplay
