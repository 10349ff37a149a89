#pragma once
// One row of the knife shop: a look's state ("$400", "LEVEL 5", "OWNED", "WORN") and the button that
// buys or wears it. Kept true as the bank and the owned and worn looks change.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/meta/ProgressionLoop.h"

class KnifeShopRow : public engine::Component {
public:
    std::string m_lookId;
    engine::Ref<engine::ui::Text> m_state;
    engine::Ref<engine::ui::Button> m_action;
    engine::Ref<engine::ui::Text> m_actionLabel;

    // What the row says of a look in that state, and what its button does ("" when it does nothing).
    static std::string StateText(ProgressionLoop::LookState state, const ProgressionLoop::Look& look);
    static std::string ActionText(ProgressionLoop::LookState state);

    void OnCreate() override;
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;
    void OnPressed();
    void Refresh();

private:
    void SimpleBank_MoneyValueChanged(int64_t) { Refresh(); }
    void UnlockManager_Changed(const std::string&) { Refresh(); }
};
