#pragma once
// Shows the coins earned while away and pays them into the bank when the player continues.
//
// Install() opens one, from PREFAB_NAME, for each OfflineEarningsEarned of the upgrade manager
// while none is open; the start-up (Bootstrap) installs it, so a game only registers the template. The back button does not close it (the earnings are paid by
// continuing), and however it goes — continue, a scene change, a destroy — the next time away can
// open it again.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/ui/PopUpBase.h"

namespace OVGameplay {

class OfflineEarningsPopUp : public OVCore::UI::PopUpBase {
public:
    static constexpr const char* PREFAB_NAME = "Prefabs/Popups/OfflineEarningsPopUp";

    engine::Ref<engine::ui::Text> m_amountUI;
    std::string m_earnedAmountFormat = "#,##0";
    std::string m_symbol = "$";

    static bool IsShowing() { return s_showing > 0; }
    // Listens to the upgrade manager's offline earnings; calling it again changes nothing.
    static void Install();
    // Opens and configures the popup unless one is open; null when none was opened.
    static OfflineEarningsPopUp* Show(int64_t time, float earningsPerMinute);

    void Configure(int64_t time, float earningsPerMinute);
    void OnContinueButtonPressed();
    int64_t GetAmount() const { return m_amount; }

    void OnCreate() override;
    void OnDestroy() override;
    bool AllowHardBackButtonPress() override { return false; }

private:
    static void UpgradeManager_OfflineEarningsEarned(int64_t time, float earningsPerMinute) { Show(time, earningsPerMinute); }

    static inline int s_showing = 0;  // open popups: a count, so no close order can leave it stuck
    int64_t m_amount = 0;
    bool m_counted = false;
    bool m_paid = false;
};

}  // namespace OVGameplay
