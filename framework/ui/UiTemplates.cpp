/*
 * Builds three stock popups and the canvas they open on out of UiKit pieces, in code rather than
 * from asset files. Each builder asks the kit for a frame, adds the popup's component to the
 * frame's root, binds the buttons to that component and hands it references to the parts it works
 * on, then returns the root. RegisterUiTemplates stores the builders in the runtime under their
 * paths, and BuildCoreCanvas gives the core interface the information popup's path, so the two
 * meet only through that path.
 */
#include "framework/ui/UiTemplates.h"

#include "framework/ui/UiKit.h"
#include "engine/core/SceneObject.h"
#include "framework/ui/FitToLayout.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "framework/ui/PopUpBase.h"
#include "framework/ui/PopUpSettings.h"

namespace OVUserInterface {

namespace {

using namespace engine;
using namespace engine::ui;

// Works from the outside in: frame, stretched stack, rows inside it, then Close outside it, and
// one fit at the end. With everything visible the stack holds three rows of 160, two buttons of
// 120 and four gaps of 36, which is 864; TOP and BOTTOM add 520, for a panel about 1384 high.
SceneObject* BuildSettingsPopUp(Runtime& rt) {
    // The title sits in the panel's top band and Close in its bottom band; the rows between them
    // stack with no gaps and the panel's height follows them, so a hidden row leaves no hole.
    constexpr float TOP = 250.f, BOTTOM = 270.f;
    kit::PopUpFrame frame = kit::MakePopUpFrame(rt, "PopUpSettings", "Settings", {900.f, 1000.f});
    auto* popup = frame.root->AddComponent<OVUserInterface::PopUpSettings>();
    SceneObject* panel = frame.panel;
    RectTransform* titleRect = frame.title->GetRectTransform();
    // Anchored to the panel's top edge, so the title keeps its distance from that edge when the
    // fit changes the panel's height.
    titleRect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    titleRect->SetAnchoredPosition({0.f, -130.f});

    // The zero height given here does not last: Stretch and the offsets tie the stack to the
    // panel. Insets of 70 on both sides of a 900 wide panel leave 760, the width the rows are made
    // with.
    RectTransform* stack = kit::MakeRect(rt, panel, "Rows", {0.5f, 0.5f}, {760.f, 0.f});
    stack->Stretch();
    stack->SetOffsetMin({70.f, BOTTOM});
    stack->SetOffsetMax({-70.f, -TOP});
    auto* layout = stack->Owner().AddComponent<VerticalLayoutGroup>();
    layout->m_spacing = 36.f;
    layout->m_childAlignment = TextAnchor::UpperCenter;
    // Rows and buttons keep the width they were made with.
    layout->m_controlChildWidth = false;
    auto* fit = panel->AddComponent<OVUserInterface::FitToLayout>();
    fit->m_layout = Ref<VerticalLayoutGroup>(layout);
    // The height the rows do not cover. It must stay equal to the two offsets above, or the stack
    // and the panel disagree.
    fit->m_extra = TOP + BOTTOM;
    SceneObject* rows = &stack->Owner();

    // Positions inside a row count from its centre. The icon covers -348 to -252 and the label
    // starts at -230, which leaves the right side for the control the caller adds. The pointer
    // returned is only for adding children and taking references.
    auto row = [&](const std::string& name, const std::string& label, SpriteRef icon) {
        RectTransform* r = kit::MakeRect(rt, rows, name, {0.5f, 0.5f}, {760.f, 160.f});
        // The well and the icon are decoration, so they are kept from taking taps meant for the
        // controls.
        kit::MakeImage(rt, &r->Owner(), "Well", {760.f, 160.f}, {}, {0.93f, 0.89f, 0.83f, 1.f}, kit::RoundedSprite())
            ->m_raycastTarget = false;
        kit::MakeImage(rt, &r->Owner(), "Icon", {96.f, 96.f}, {-300.f, 0.f}, kit::Look().ink, std::move(icon))->m_raycastTarget = false;
        kit::MakeText(rt, &r->Owner(), "Label", label, 64.f, kit::Look().ink, {360.f, 120.f}, {-50.f, 0.f}, TextAnchor::MiddleLeft)->m_bold =
            true;
        return &r->Owner();
    };
    SceneObject* soundRow = row("SoundRow", "Sound", kit::SoundIcon());
    kit::Toggle sound = kit::MakeToggle(rt, soundRow, {240.f, 0.f});
    sound.button->OnClick().Add(popup, &OVUserInterface::PopUpSettings::OnSoundTogglePressed);
    popup->m_soundToggle = Ref<OVCore::UI::UIAnimator>(sound.animator);

    SceneObject* hapticRow = row("HapticRow", "Vibration", kit::VibrationIcon());
    kit::Toggle haptic = kit::MakeToggle(rt, hapticRow, {240.f, 0.f});
    haptic.button->OnClick().Add(popup, &OVUserInterface::PopUpSettings::OnHapticTogglePressed);
    // The reference is to the whole row, not the toggle, so hiding it takes the well, icon and
    // label along and lets the stack close up.
    popup->m_hapticToggleGroup = Ref<SceneObject>(hapticRow);
    popup->m_hapticToggle = Ref<OVCore::UI::UIAnimator>(haptic.animator);

    // The quality: a pill showing the setting's word, stepping to the next one on every tap.
    SceneObject* qualityRow = row("QualityRow", "Quality", kit::QualityIcon());
    Button* quality = kit::MakeButton(rt, qualityRow, "Quality", kit::Look().accent, {215.f, 0.f}, {250.f, 120.f});
    quality->OnClick().Add(popup, &OVUserInterface::PopUpSettings::OnQualityPressed);
    // Depends on kit::MakeButton naming the button's text child "Label"; a rename there has to be
    // repeated here.
    Text* qualityLabel = quality->Owner().GetTransform().Find("Label")->Owner().GetComponent<Text>();
    qualityLabel->m_fontSize = 56.f;
    popup->m_qualityGroup = Ref<SceneObject>(qualityRow);
    popup->m_qualityLabel = Ref<Text>(qualityLabel);

    // Feedback and Privacy go straight into the stack with no position of their own, because the
    // layout group places them.
    Button* feedback = kit::MakeButton(rt, rows, "Feedback", kit::Look().muted, {}, {760.f, 120.f});
    feedback->OnClick().Add(popup, &OVUserInterface::PopUpSettings::OnEmailPressed);
    popup->m_feedbackButton = Ref<SceneObject>(&feedback->Owner());
    Button* privacy = kit::MakeButton(rt, rows, "Privacy", kit::Look().muted, {}, {760.f, 120.f});
    privacy->OnClick().Add(popup, &OVUserInterface::PopUpSettings::OnPrivacyPolicyPressed);
    popup->m_privacyPolicyButton = Ref<SceneObject>(&privacy->Owner());

    // A child of the panel, not of the stack, so the layout leaves it alone; the bottom anchor
    // holds it 140 above the panel's lower edge at any height.
    Button* close = kit::MakeButton(rt, panel, "Close", kit::Look().accent, {});
    close->OnClick().Add(popup, &OVUserInterface::PopUpSettings::OnClosePressed);
    RectTransform* closeRect = close->GetComponent<RectTransform>();
    closeRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    closeRect->SetAnchoredPosition({0.f, 140.f});
    // Has to come after the last row is added, since the height is taken from what the stack
    // holds.
    fit->Fit();
    return frame.root;
}

SceneObject* BuildInfoPopUp(Runtime& rt) {
    kit::PopUpFrame frame = kit::MakePopUpFrame(rt, "PopUpInfo", "Oops!", {900.f, 900.f});
    auto* popup = frame.root->AddComponent<OVCore::UI::PopUpInfo>();
    Text* body = kit::MakeText(rt, frame.panel, "Body", "No internet connection.\nPlease check your network and try again.", 60.f,
                               kit::Look().ink, {760.f, 380.f}, {0.f, 40.f});
    popup->m_bodyText = Ref<Text>(body);
    // The handler belongs to PopUpBase, so the popup is cast to that class to match the member
    // pointer.
    kit::MakeButton(rt, frame.panel, "OK", kit::Look().accent, {0.f, -300.f})
        ->OnClick()
        .Add(static_cast<OVCore::UI::PopUpBase*>(popup), &OVCore::UI::PopUpBase::OnClosedPopUpPressed);
    return frame.root;
}

// The colours set here are the kit's constants, not values read from kit::Look() as in the other
// two builders.
SceneObject* BuildOfflineEarningsPopUp(Runtime& rt) {
    kit::PopUpFrame frame = kit::MakePopUpFrame(rt, "OfflineEarningsPopUp", "Welcome back!", {900.f, 900.f});
    auto* popup = frame.root->AddComponent<OVGameplay::OfflineEarningsPopUp>();
    kit::MakeText(rt, frame.panel, "Body", "While you were away you earned", 56.f, kit::INK, {760.f, 120.f}, {0.f, 150.f});
    kit::MakeImage(rt, frame.panel, "Coin", {120.f, 120.f}, {-250.f, 0.f}, kit::GOLD, kit::CircleSprite())->m_raycastTarget = false;
    // The box runs from -200 to 320, just right of the coin, which ends at -190. "$0" is only the
    // starting text; the popup reaches the label through m_amountUI.
    Text* amount = kit::MakeText(rt, frame.panel, "Amount", "$0", 110.f, kit::ACCENT, {520.f, 160.f}, {60.f, 0.f});
    amount->m_bold = true;
    popup->m_amountUI = Ref<Text>(amount);
    kit::MakeButton(rt, frame.panel, "Collect", kit::POSITIVE, {0.f, -280.f})
        ->OnClick()
        .Add(popup, &OVGameplay::OfflineEarningsPopUp::OnContinueButtonPressed);
    return frame.root;
}

}  // namespace

void RegisterUiTemplates(Runtime& runtime) {
    // Defaults only: a template the game registered at one of these paths, before or after, is the one used.
    auto fallback = [&runtime](const std::string& path, Runtime::TemplateBuilder builder) {
        // The check protects a template registered earlier, and also makes a second call of this
        // function harmless.
        if (!runtime.HasTemplate(path)) runtime.RegisterTemplate(path, std::move(builder));
    };
    fallback(OVUserInterface::PopUpSettings::PREFAB_NAME, BuildSettingsPopUp);
    fallback(POPUP_INFO, BuildInfoPopUp);
    fallback(OVGameplay::OfflineEarningsPopUp::PREFAB_NAME, BuildOfflineEarningsPopUp);
}

OVCore::Interface::CoreUIInterface* BuildCoreCanvas(Runtime& runtime) {
    Canvas* canvas = kit::MakeCanvas(runtime, CORE_CANVAS, 100);
    // Set on the canvas's object, so the relay and the core component added to it below persist
    // along with it.
    runtime.SurviveSceneLoads(&canvas->Owner());
    canvas->Owner().AddComponent<OVCore::UI::BackKeyRelay>();
    auto* core = canvas->Owner().AddComponent<OVCore::Interface::CoreUIInterface>();
    core->m_canvas = Ref<Canvas>(canvas);
    core->m_infoPopUp = POPUP_INFO;
    return core;
}

}  // namespace OVUserInterface
