#pragma once
// The level-up moment: the experience level reached and the coins it paid (paid already, as it was
// reached); shown on the start screen of the next level.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/ui/PopUpBase.h"

class LevelUpPopUp : public OVCore::UI::PopUpBase {
public:
    static inline const std::string PREFAB_NAME = "Prefabs/Popups/LevelUpPopUp";

    engine::Ref<engine::ui::Text> m_level;
    engine::Ref<engine::ui::Text> m_reward;

    void Configure(int32_t level, int32_t reward) {
        // In stars, as the start screen's XP bar counts them: "LEVEL n" is the track's level.
        if (engine::ui::Text* t = m_level.Get()) t->SetText("\u2605 " + std::to_string(level));
        if (engine::ui::Text* t = m_reward.Get()) t->SetText(reward > 0 ? "+" + std::to_string(reward) + " coins" : "");
        m_shownLevel = level;
    }
    int32_t ShownLevel() const { return m_shownLevel; }

private:
    int32_t m_shownLevel = 0;
};
