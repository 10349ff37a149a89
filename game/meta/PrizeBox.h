#pragma once
// The prize box: each completed level earns a key, and KEYS keys open the box, through its popup:
// coins, or, every other box while the shop still has a look for sale, that look. The keys and the
// number of boxes opened are saved; a box is emptied only when its prize is collected, so a run that
// ends with the popup up opens it again after the next level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/ui/PopUpBase.h"
#include "framework/ui/PrizeBoxKeyCell.h"

namespace PrizeBox {

inline constexpr int KEYS = 3;
inline constexpr const char* KEY_KEYS = "prize_box_keys";
inline constexpr const char* KEY_BOXES_OPENED = "prize_box_current_index";

int Keys();
int BoxesOpened();
// The coins in box number `index` (0-based), when it holds coins.
int64_t Coins(int index);

}  // namespace PrizeBox

// The prize box opened: its keys, what it holds, and the button that collects it.
class PrizeBoxPopUp : public OVCore::UI::PopUpBase {
public:
    static inline const std::string PREFAB_NAME = "Prefabs/Popups/PrizeBoxPopUp";

    std::vector<engine::Ref<OVGameplay::PrizeBoxKeyCell>> m_keys;
    engine::Ref<engine::ui::Text> m_prize;

    // A look's id (a look for sale, given), or empty for coins.
    void Configure(const std::string& look, const std::string& lookName, int64_t coins);
    // Gives the prize, empties the box (saved) and closes; once.
    void OnCollectPressed();
    bool AllowHardBackButtonPress() override { return false; }  // a prize is collected, not dismissed
    static bool IsShowingAny() { return s_showing > 0; }
    void OnCreate() override { ++s_showing; }
    void OnDestroy() override;

    const std::string& Look() const { return m_look; }
    int64_t PrizeCoins() const { return m_coins; }

private:
    std::string m_look;
    int64_t m_coins = 0;
    bool m_collected = false;
    static inline int s_showing = 0;
};

// The keys on the level-complete panel: those held, and the one this level brings.
class PrizeKeysRow : public engine::Component {
public:
    std::vector<engine::Ref<OVGameplay::PrizeBoxKeyCell>> m_keys;
    void OnStart() override;
};
