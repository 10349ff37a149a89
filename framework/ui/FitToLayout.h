#pragma once
// Sizes a rectangle's height to a vertical layout inside it plus fixed room around it, so a panel
// whose rows can hide (an unsupported switch, a withdrawn link) closes up instead of leaving a band.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/LayoutGroup.h"

namespace OVUserInterface {

class FitToLayout : public engine::Component {
public:
    engine::Ref<engine::ui::VerticalLayoutGroup> m_layout;
    float m_extra = 0.f;  // canvas units outside the layout (a title above, a button below)

    void OnLateUpdate() override { Fit(); }
    void Fit();
};

}  // namespace OVUserInterface
