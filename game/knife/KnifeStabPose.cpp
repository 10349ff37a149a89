/*
 * On the stab event, writes the stuck pose to the pivot and then starts the stuck animation. The
 * reported position is ignored, and either step is skipped when its reference is empty.
 */
#include "game/knife/KnifeStabPose.h"

#include "engine/core/Transform.h"
#include "game/knife/KnifeFeel.h"

void KnifeStabPose::OnCreate() { KnifeFeelEvents::KnifeStabbedEvent.Add(this, &KnifeStabPose::Feel_KnifeStabbed); }

void KnifeStabPose::OnDestroy() { KnifeFeelEvents::KnifeStabbedEvent.Remove(this, &KnifeStabPose::Feel_KnifeStabbed); }

void KnifeStabPose::Feel_KnifeStabbed(glm::vec3) {
    if (engine::Transform* pivot = m_pivot.Get()) {
        pivot->SetLocalPosition(m_stuckLocalPosition);
        pivot->SetLocalEulerAngles(m_stuckLocalEuler);
    }
    if (OVCore::UI::UIAnimator* animator = m_animator.Get()) animator->PlayAnimation(m_stuckState);
}
