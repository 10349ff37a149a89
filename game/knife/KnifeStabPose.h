#pragma once
// The payoff: when the knife lands on the target it stands stuck in it, tip down and half the blade
// in the wood, with a short quiver. Plays the knife's stuck animation and puts the blade in its first
// pose at once, so what happens in the same frame (the wood chips) starts from it.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/ui/UIAnimator.h"

class KnifeStabPose : public engine::Component {
public:
    engine::Ref<OVCore::UI::UIAnimator> m_animator;
    engine::Ref<engine::Transform> m_pivot;  // the animated piece under the knife model
    std::string m_stuckState = "Stabbed";
    glm::vec3 m_stuckLocalPosition{0.f};
    glm::vec3 m_stuckLocalEuler{90.f, 0.f, 0.f};

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Feel_KnifeStabbed(glm::vec3 where);
};
