/*
 * Places the element once at start and then on each update while m_follow is set. OnStart settles
 * the canvas first, because Place returns without moving anything when the target, canvas or main
 * camera is missing or the screen has no size. A skipped placement is tried again on the next
 * update.
 */
#include "framework/gameplay/input/UIFollowWorldSpaceObject.h"

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace OVGameplay {

void UIFollowWorldSpaceObject::OnStart() {
    if (!m_canvas) {
        engine::ui::Canvas* canvas = s_defaultCanvas ? s_defaultCanvas() : nullptr;
        if (!canvas)
            if (auto* rect = Owner().GetComponent<engine::ui::RectTransform>())
                if (engine::ui::Canvas* own = rect->GetCanvas()) canvas = own->RootCanvas();
        m_canvas = canvas;
    }
    Place();
}

void UIFollowWorldSpaceObject::OnUpdate() {
    if (m_follow) Place();
}

void UIFollowWorldSpaceObject::Place() {
    engine::Transform* target = m_followTarget.Get();
    engine::ui::Canvas* canvas = m_canvas.Get();
    const engine::Camera* camera = engine::Camera::Main();
    const engine::InputState& input = GetRuntime().GetInput();
    if (!target || !canvas || !camera || input.ScreenWidth() <= 0 || input.ScreenHeight() <= 0) return;
    const float aspect = static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight());
    const glm::vec3 viewport = camera->WorldToViewportPoint(target->Position(), aspect);
    const auto* rect = canvas->Owner().GetComponent<engine::ui::RectTransform>();
    const glm::vec2 size = rect ? rect->Size() : canvas->Size();
    // On a canvas 1000 units wide, a viewport x of 0.75 gives (0.75 − 0.5) × 1000 = 250, right of
    // the centre.
    const glm::vec2 at = glm::vec2((viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y) + m_offset;
    GetTransform().SetLocalPosition({at.x, at.y, GetTransform().LocalPosition().z});
}

}  // namespace OVGameplay
