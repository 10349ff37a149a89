/*
 * Places one indicator per registered target in a late pass over all targets. m_targets and
 * m_targetData are parallel lists: the same index in both describes one target, so they must grow
 * and shrink together. Position projects a target, queues its callbacks, decides whether the
 * indicator shows, then sets its place, rotation and scale. The queued callbacks run once the pass
 * has ended.
 */
#include "framework/gameplay/input/OnScreenIndicators.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace OVGameplay {
namespace {

glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    // Landing on the goal within the last step prevents overshoot, and the zero test avoids
    // dividing by a zero distance.
    if (distance <= maxStep || distance == 0.f) return to;
    return from + delta / distance * maxStep;
}

bool OnScreen(glm::vec3 viewport) {
    return viewport.z > 0.f && viewport.x >= 0.f && viewport.x <= 1.f && viewport.y >= 0.f && viewport.y <= 1.f;
}

// A point behind the camera, in screen pixels, moved to where its indicator belongs: a perspective
// projection flips it through the centre, so it is flipped back; then it is pushed out from the
// centre until it reaches the edge (straight behind points down).
glm::vec2 BehindCamera(glm::vec2 p, glm::vec2 screen, bool perspective) {
    const glm::vec2 centre = screen * 0.5f;
    glm::vec2 d = perspective ? centre - p : p - centre;
    // With no usable direction, the indicator goes straight down.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || glm::length(d) == 0.f) d = {0.f, -centre.y};
    // The share of the half screen covered on the axis nearest its edge. On a 1000 by 2000 screen,
    // d = (100, 500) gives 0.5, and dividing by it stretches d to (200, 1000), which touches the
    // edge.
    const float reach = std::max(std::abs(d.x) / centre.x, std::abs(d.y) / centre.y);
    if (reach < 1.f) d /= reach;
    return centre + d;
}

// When lo exceeds hi, hi wins, whereas std::clamp would be undefined. A container 80 wide with a
// buffer of 50 gives limits 50 and 30, so the result is 30.
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

void OnScreenIndicators::AddTarget(engine::SceneObject* target, Callback enterScreenCallback, Callback exitScreenCallback) {
    OnScreenIndicators* self = s_currentInstance.Get();
    if (!self || !target) return;
    TargetData data;
    // Without a model the target is still tracked, and its callbacks still fire.
    if (engine::SceneObject* model = self->m_indicatorModel.Get()) {
        engine::SceneObject* indicator = self->GetRuntime().Clone(*model, &self->GetTransform());
        indicator->SetActive(false);  // shown once it has been placed
        data.indicator = indicator;
    }
    data.enterScreenCallback = std::move(enterScreenCallback);
    data.exitScreenCallback = std::move(exitScreenCallback);
    self->m_targets.emplace_back(target);
    self->m_targetData.push_back(std::move(data));
}

void OnScreenIndicators::RemoveTarget(engine::SceneObject* target) {
    OnScreenIndicators* self = s_currentInstance.Get();
    if (!self || !target) return;
    for (size_t i = 0; i < self->m_targets.size(); ++i) {
        // Only the first match is removed, so a target added twice needs removing twice.
        if (self->m_targets[i].Get() != target) continue;
        if (engine::SceneObject* indicator = self->m_targetData[i].indicator.Get()) self->GetRuntime().Destroy(indicator);
        self->m_targets.erase(self->m_targets.begin() + static_cast<std::ptrdiff_t>(i));
        self->m_targetData.erase(self->m_targetData.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void OnScreenIndicators::OnCreate() {
    const engine::InputState& input = GetRuntime().GetInput();
    // The easing step is a share of the screen diagonal: 1500 by 2000 pixels gives 2500 * 0.005 =
    // 12.5 per frame.
    m_moveSpeedScaled = glm::length(glm::vec2(input.ScreenWidth(), input.ScreenHeight())) * MOVE_SPEED;
    s_currentInstance = this;
}

void OnScreenIndicators::OnDestroy() {
    // A newer instance may have taken over, and its registration must survive this one's
    // destruction.
    if (s_currentInstance.Get() == this) s_currentInstance = nullptr;
}

void OnScreenIndicators::OnLateUpdate() {
    if (!s_showing) {
        // While hidden, targets are not projected, so no enter or exit is noticed either.
        for (auto& data : m_targetData)
            if (engine::SceneObject* indicator = data.indicator.Get()) indicator->SetActive(false);
        return;
    }
    const engine::InputState& input = GetRuntime().GetInput();
    const glm::vec2 screen(input.ScreenWidth(), input.ScreenHeight());
    if (screen.x <= 0.f || screen.y <= 0.f) return;
    // Indicators are placed in the parent rectangle's units, with screen pixels as the fallback.
    glm::vec2 container = screen;
    if (engine::Transform* parent = GetTransform().Parent())
        if (auto* rect = parent->Owner().GetComponent<engine::ui::RectTransform>()) container = rect->Size();

    // Callbacks run after the pass: one may add or remove targets.
    m_pending.clear();
    for (size_t i = 0; i < m_targets.size(); ++i) {
        engine::SceneObject* target = m_targets[i].Get();
        if (!target) {  // destroyed without being removed: nothing to point at
            if (engine::SceneObject* indicator = m_targetData[i].indicator.Get()) indicator->SetActive(false);
            continue;
        }
        Position(*target, m_targetData[i], screen, container);
    }
    std::vector<Callback> pending;
    pending.swap(m_pending);
    for (auto& callback : pending) callback();
}

void OnScreenIndicators::Position(engine::SceneObject& target, TargetData& data, glm::vec2 screen, glm::vec2 container) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const float aspect = screen.x / screen.y;
    const glm::vec3 world = target.GetTransform().Position();
    glm::vec3 viewport = camera->WorldToViewportPoint(world, aspect);
    const bool onScreen = OnScreen(viewport);

    if (onScreen) {
        data.projectionCalculated = false;
        // Makes the next indicator placed jump to its goal instead of easing there.
        m_wasOnScreen = true;
        if (!data.onScreenNotified) {
            data.onScreenNotified = true;
            if (data.enterScreenCallback) m_pending.push_back(data.enterScreenCallback);
        }
        data.onceOnScreen = true;
    } else {
        if (m_projectDirection) {
            if (!data.projectionCalculated) {
                const glm::vec3 forward = target.GetTransform().Forward();
                glm::vec3 point = world;
                int steps = 0;
                // Walks along the target's forward axis until a point is on screen. A point found
                // is kept until the target itself has been on screen; a failed search is repeated
                // in the next pass.
                while (steps < MAX_ITERATIONS) {
                    point += forward * m_projectionStep;
                    ++steps;
                    if (OnScreen(camera->WorldToViewportPoint(point, aspect))) break;
                }
                data.projectedPosition = point;
                data.projectionCalculated = steps < MAX_ITERATIONS;
            }
            viewport = camera->WorldToViewportPoint(data.projectedPosition, aspect);
        }
        // Neither flag is cleared, so a target that comes and goes reports one enter and one exit
        // at most.
        if (data.onScreenNotified && !data.outOfScreenNotified) {
            data.outOfScreenNotified = true;
            if (data.exitScreenCallback) m_pending.push_back(data.exitScreenCallback);
        }
    }

    engine::SceneObject* indicator = data.indicator.Get();
    if (!indicator) return;
    // With m_clearOnScreenExit the indicator hides off screen once its target has been seen.
    // Without it, the indicator hides on screen unless m_forceShowOnScreen is set.
    if ((!onScreen && m_clearOnScreenExit && data.onceOnScreen) || (onScreen && !m_clearOnScreenExit && !m_forceShowOnScreen)) {
        indicator->SetActive(false);
        return;
    }

    glm::vec2 p(viewport.x * screen.x, viewport.y * screen.y);
    if (viewport.z <= 0.f) p = BehindCamera(p, screen, !camera->m_orthographic);
    // Converts pixels to container units, keeps the buffer from the edge and moves the origin to
    // the centre. For a 2000 pixel screen and a container of 1000, 2400 becomes 1200, then 950,
    // then 450.
    const float x = Clamp(p.x * container.x / screen.x, m_edgeBuffer, container.x - m_edgeBuffer) - container.x / 2.f;
    const float y = Clamp(p.y * container.y / screen.y, m_edgeBuffer, container.y - m_edgeBuffer) - container.y / 2.f;
    engine::Transform& t = indicator->GetTransform();
    const glm::vec3 goal(x, y, 0.f);
    t.SetLocalPosition(m_wasOnScreen ? goal : MoveTowards(t.LocalPosition(), goal, m_moveSpeedScaled));

    if (m_rotate) {
        // The indicator's up axis turns to point from the centre towards (x, y).
        const float angle = std::atan2(-x, y);
        t.SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.f, 0.f, 1.f)));
    }
    if (m_scaleWithDistance) {
        const glm::vec2 fromCentre((p.x - screen.x / 2.f) / screen.x, (p.y - screen.y / 2.f) / screen.y);
        const float d = glm::length(fromCentre);
        // The scale falls with distance: with limits 1 and 2, a distance of 0.75 gives s = 1.5 and
        // a goal of 1.5, while 1 gives s = 2 and a goal of 1. Up to 0.5 it stays at 2.
        const float s = Clamp((m_maxScale - m_minScale) * DOUBLE_SCREEN_SIZE * d, m_minScale, m_maxScale);
        const glm::vec3 goalScale(m_maxScale - s + m_minScale);
        t.SetLocalScale(m_wasOnScreen ? goalScale : MoveTowards(t.LocalScale(), goalScale, SCALE_SPEED));
    }
    // Activated last, so a new indicator first appears where it belongs.
    indicator->SetActive(true);
    m_wasOnScreen = false;
}

}  // namespace OVGameplay
