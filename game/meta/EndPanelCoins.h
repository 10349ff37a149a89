#pragma once
// The coins line of an end panel: says what the level pays as the panel appears, and pays it into
// the bank on the panel's first frame, after the panel's coin counter has read the bank, so the
// counter counts up to the new amount (with the coins sound).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class EndPanelCoins : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_amount;  // "+N"
    bool m_complete = false;                 // on the level-complete panel

    void OnCreate() override;
    void OnUpdate() override;

private:
    bool m_paid = false;
};
