#pragma once
// The settings popup: sound-effect and vibration switches as animated toggles, the render quality
// (where a renderer runs, through its engine::QualitySwitch) and a close button.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"
#include "framework/ui/PopUpBase.h"
#include "framework/ui/UIAnimator.h"

namespace OVUserInterface {

class PopUpSettings : public OVCore::UI::PopUpBase {
public:
    static inline const std::string PREFAB_NAME = "Prefabs/Popups/PopUpSettings";
    static inline const std::string ANIM_SLIDEON = "SlideOn";
    static inline const std::string ANIM_SLIDEOFF = "SlideOff";
    static inline const std::string ANIM_ON = "On";
    static inline const std::string ANIM_OFF = "Off";

    engine::Ref<OVCore::UI::UIAnimator> m_soundToggle;
    engine::Ref<engine::SceneObject> m_hapticToggleGroup;
    engine::Ref<OVCore::UI::UIAnimator> m_hapticToggle;
    // The quality row and the word it shows; tapping it steps to the next quality.
    engine::Ref<engine::SceneObject> m_qualityGroup;
    engine::Ref<engine::ui::Text> m_qualityLabel;
    engine::Ref<engine::SceneObject> m_feedbackButton;
    engine::Ref<engine::SceneObject> m_privacyPolicyButton;

    // Whether the platform reports a network connection; desktops always have one. Tests replace it.
    static inline std::function<bool()> s_networkReachable = [] { return true; };

    void OnStart() override;

    void OnSoundTogglePressed();
    void OnHapticTogglePressed();
    void OnQualityPressed();
    // What the quality row shows for a setting's word ("auto" → "Auto").
    static std::string QualityShown(const std::string& word);
    void OnClosePressed();
    void OnEmailPressed();
    void OnPrivacyPolicyPressed() {}

    // URL-escaped text with spaces as "%20".
    static std::string MyEscapeURL(std::string_view url);
};

}  // namespace OVUserInterface
