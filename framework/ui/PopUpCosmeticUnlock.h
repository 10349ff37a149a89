#pragma once
// Shows one cosmetic and, when asked to, awards it (unlocked and worn) as it closes: by the close
// button, or by itself after CLOSED_DELAY seconds of real time (so it also closes while the game's
// time stands still). The back button does not close it. It awards through the scene's cosmetic
// manager and never makes one: a manager made here would save lists without any cosmetics.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/gameplay/progression/CosmeticData.h"
#include "framework/ui/PopUpBase.h"

namespace OVGameplay {

class PopUpCosmeticUnlock : public OVCore::UI::PopUpBase {
public:
    static constexpr float CLOSED_DELAY = 2.f;
    static inline const std::string PREFAB_NAME = "Prefabs/Popups/PopUpCosmeticUnlock";

    engine::Ref<engine::ui::Image> m_displayImage;
    engine::Ref<engine::ui::Text> m_displayName;

    // closeCallback is called when the popup closes by itself, not by the close button.
    void Config(const CosmeticData& unlockData, Callback closeCallback, bool autoClose, bool awardOnClose);
    void OnCloseButtonPressed();
    bool AllowHardBackButtonPress() override { return false; }
    const CosmeticData& UnlockData() const { return m_unlockData; }

private:
    engine::Routine CloseAfterDelay();
    void TryAwardPrize();

    Callback m_closeCallback;
    bool m_autoAwardUnlock = false;
    bool m_awarded = false;
    CosmeticData m_unlockData;
};

}  // namespace OVGameplay
