/*
 * Moves a dot along an eased curve by its own clock, and plays back-and-forth motions by chaining
 * routines. Each leg hands its motion a completion callback, which runs a delay, whose own
 * callback starts the leg in the other direction. The loop therefore needs no per-frame update,
 * and the chain ends once the component is gone.
 */
#include "game/showcase/MotionDemos.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "framework/gameplay/motion/AutoExtensions.h"

void EaseDot::OnStart() { m_ease = OVGameplay::OVEase::GetEase(m_type); }

void EaseDot::OnUpdate() {
    m_time += engine::Time::DeltaTime();
    if (m_time > m_period + m_rest) m_time = 0.f;
    // Held at 1 during the rest: 2.3 seconds into a period of 2, 1.15 becomes 1 and the dot waits
    // at its end.
    const float x = std::min(m_time / m_period, 1.f);
    GetTransform().SetLocalPosition(m_origin + glm::vec3(x * m_size.x, m_ease(x) * m_size.y, 0.f));
}

void MotionLoop::OnStart() { Leg(true); }

void MotionLoop::Leg(bool forwards) {
    engine::Ref<MotionLoop> self(this);
    const glm::vec4 from = forwards ? m_from : m_to, to = forwards ? m_to : m_from;
    // The next leg waits a moment, so each end can be seen; a destroyed loop starts nothing.
    auto next = [self, forwards] {
        if (!self) return;
        AutoExtensions::M::Callback go = [self, forwards] {
            if (MotionLoop* loop = self.Get()) loop->Leg(!forwards);
        };
        OVCore::RoutineRunner::Run(OVGameplay::MotionRoutines::Delay(self->m_pause, go));
    };
    engine::Transform* t = &GetTransform();
    switch (m_kind) {
        case Kind::Move: AutoExtensions::AutoMoveToLocal(t, glm::vec3(from), glm::vec3(to), m_duration, m_type, next, m_clamp); break;
        case Kind::Scale: AutoExtensions::AutoScaleTo(t, glm::vec3(from), glm::vec3(to), m_duration, m_type, next, m_clamp); break;
        // Only the end angles are passed, so m_from matters just for the way back.
        case Kind::Turn: AutoExtensions::AutoRotateToLocal(t, glm::vec3(to), m_duration, m_type, next, m_clamp); break;
        case Kind::Colour:
            // Without a renderer no routine starts, so next is not called and the loop stops here.
            if (auto* renderer = Owner().GetComponent<engine::MeshRenderer>())
                AutoExtensions::AutoLerpColourTo(renderer, from, to, m_duration, m_type, next, m_clamp);
            break;
        case Kind::Fade:
            if (auto* graphic = Owner().GetComponent<engine::ui::Graphic>())
                AutoExtensions::AutoLerpAlphaTo(graphic, from.a, to.a, m_duration, m_type, next, m_clamp);
            break;
    }
}
