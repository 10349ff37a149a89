#pragma once
// The progress display of the progress-reward popup: the target cosmetic's picture, its percentage
// and two fills (the bar by the part earned, the display by the part not yet earned, both kept
// inside 0..1).
//
// The target is the cosmetic manager's next unlock or, as that system defines no unlock order, the
// popup's unlock id; the popup awards or skips exactly the target shown.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/gameplay/progression/CosmeticData.h"
#include "framework/ui/UIAnimator.h"

namespace OVGameplay {

class PopUpProgressReward;

class ProgressRewardItem : public engine::Component {
public:
    static inline const std::string UNLOCKED_ANIM = "Unlocked";
    static inline const std::string STILL_LOCKED_ANIM = "StillLocked";
    static constexpr float LERP_WAIT = 0.5f;
    static constexpr float HAPTICS_EVERY_X_SECONDS = 0.1f;

    engine::Ref<engine::ui::Image> m_displayImage;
    engine::Ref<engine::ui::Image> m_fillImageDisplay;
    engine::Ref<engine::ui::Image> m_fillImageBar;
    engine::Ref<engine::ui::Text> m_progressDisplayText;
    engine::Ref<OVCore::UI::UIAnimator> m_uiAnimator;
    std::string m_percentageFormat = "{0}%";

    // Loads the target; a finished target (100 or more) left from before is skipped and reset first.
    void Config(int levelForOverride, PopUpProgressReward* progressRewardPopUp);
    bool HasTarget() const { return m_hasTarget; }
    const CosmeticData& Target() const { return m_cosmeticData; }
    float CurrentProgress() const { return m_currentProgress; }
    int LevelForOverride() const { return m_levelForOverride; }
    // Shows a progress in percent (the caller's own fill animation ends here).
    void ShowProgress(float progress);

private:
    void LoadTarget();

    engine::Ref<PopUpProgressReward> m_progressRewardPopUp;
    CosmeticData m_cosmeticData;
    bool m_hasTarget = false;
    float m_currentProgress = 0.f;
    int m_levelForOverride = 0;
};

}  // namespace OVGameplay
