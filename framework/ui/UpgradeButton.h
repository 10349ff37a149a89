#pragma once
// A button that shows one registered upgrade (name, level, cost, value) and buys its next level
// with coins from the bank. Its looks follow the bank: "Default" when affordable, "Disabled" when
// not, "Max" at the level cap. A first-time hint arrow points at an affordable upgrade.
//
// A purchase charges the cost of the level being bought at that moment (another button may have
// bought a level of the same upgrade since this one refreshed). The value label shows the asset's
// value text for the current level (the curve, before any cap or decay).
//
// The upgrade must be registered before the button's first frame; until then bank changes are
// not shown.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIAnimator.h"

namespace OVGameplay {

class UpgradeButton : public engine::Component {
public:
    static inline const std::string ANIM_DEFAULT = "Default";
    static inline const std::string ANIM_DISABLED = "Disabled";
    static inline const std::string ANIM_MAX = "Max";
    static inline const std::string ANIM_PRESS = "Press";
    static inline const std::string ANIM_VIDEOREWARD = "VideoReward";
    static constexpr float VFX_PRESS_SPAWN_TIME = 1.f;

    static constexpr const char* KEY_AFFORD_COST = "upgrade_afford_cost";
    static constexpr const char* KEY_PURCHASED = "upgrade_purchased";
    static constexpr const char* KEY_UNAFFORD_COST = "upgrade_unafford_cost";

    enum class CostType : int32_t { MONEY = 0 };

    std::string m_type;
    engine::Ref<engine::ui::Button> m_button;
    engine::Ref<engine::ui::Text> m_cost;
    engine::Ref<engine::ui::Text> m_name;   // optional
    engine::Ref<engine::ui::Text> m_level;  // optional
    engine::Ref<engine::ui::Text> m_value;  // optional
    std::string m_levelString = "Level {0}";
    std::string m_costValueFormat;  // empty: "#,##0"
    engine::Ref<engine::SceneObject> m_FTUEUpgradeArrow;  // optional
    engine::Ref<engine::SceneObject> m_uiBlocker;         // optional
    engine::Ref<OVCore::UI::UIAnimator> m_uiAnimator;     // optional
    engine::Ref<engine::SceneObject> m_onPressVFX;        // optional template, copied per purchase
    CostType m_costType = CostType::MONEY;

    void OnPressed();
    void UpdateUI();

    int64_t UpgradeCost() const { return m_upgradeCost; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void SimpleBank_MoneyValueChanged(int64_t money);
    bool Ready() const;
    void ApplyHint(bool enable);
    void SetMaxLevelVisual();
    void SetToDefaultState();
    void SetOrder();
    void SetInteractable(bool interactable);
    void Play(const std::string& state);
    int64_t Money() const;

    int64_t m_upgradeCost = 0;
    std::string m_look;  // the state last asked of the animator
    bool m_started = false;
    mutable bool m_warnedUnregistered = false;  // the missing registration is logged once
};

}  // namespace OVGameplay
