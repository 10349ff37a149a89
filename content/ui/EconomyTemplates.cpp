/*
 * Builds the economy's on-screen pieces in code: upgrade buttons in two shapes, counters for money
 * and resources, a timer and a sound toggle. Each public maker opens a batch, builds images and
 * labels under the given parent, and hands the gameplay component the pieces it drives. Two
 * helpers hold the shared parts, one for the counter pill and one for the upgrade face; they open
 * no batch themselves and work inside their caller's.
 */
#include "content/ui/EconomyTemplates.h"

#include <nlohmann/json.hpp>

#include "content/ui/Kit.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

namespace content {

namespace {

using namespace engine;
using namespace engine::ui;

using kit::GOLD;
using kit::WHITE;
constexpr glm::vec4 GEM{0.36f, 0.62f, 1.f, 1.f};

using Batch = kit::BuildBatch;

// A pill background with a round icon at its left and a bold label.
Text* MakeCounterPill(Runtime& rt, SceneObject* parent, const std::string& name, glm::vec2 position, glm::vec4 iconColor,
                      SceneObject*& root) {
    Image* pill = kit::MakeImage(rt, parent, name, {420.f, 110.f}, position, {0.f, 0.f, 0.f, 0.45f}, kit::PillSprite());
    pill->m_raycastTarget = false;
    // Handed back through the reference so the caller can put its widget on the pill itself; the
    // return value is the label that widget writes to.
    root = &pill->Owner();
    // The pill runs from -210 to 210 and the 84-unit icon from -197 to -113, which leaves 13 units
    // at its left, above and below. The label starts at -110, so even a full-width amount stays
    // clear of the icon.
    kit::MakeImage(rt, root, "Icon", {84.f, 84.f}, {-155.f, 0.f}, iconColor, kit::CircleSprite())->m_raycastTarget = false;
    Text* label = kit::MakeText(rt, root, "Amount", "0", 60.f, WHITE, {300.f, 90.f}, {40.f, 0.f});
    label->m_bold = true;
    return label;
}

}  // namespace

std::shared_ptr<OVGameplay::UpgradeData> LoadUpgradeAsset(Runtime& runtime, const std::string& name) {
    // The name comes without folder or extension: "Speed" is read from "Speed.json" in the upgrade
    // folder.
    return OVGameplay::UpgradeData::Load(runtime, UPGRADE_ASSET_FOLDER + name + ".json");
}

namespace {

// What the wide button and the tile share: the face the looks colour, the click, the hint arrow,
// the max label over the cost, the press effect and the animator. Labels are the caller's.
OVGameplay::UpgradeButton* MakeUpgradeFace(Runtime& rt, SceneObject* parent, const std::string& type, glm::vec2 size,
                                           glm::vec2 position, glm::vec2 costAt, glm::vec2 costWell, float costSize,
                                           const char* arrowGlyph, glm::vec2 arrowAt) {
    Image* face = kit::MakeImage(rt, parent, "UpgradeButton " + type, size, position, kit::ACCENT, kit::RoundedSprite());
    SceneObject* o = &face->Owner();
    auto* control = o->AddComponent<Button>();
    control->m_colors.pressedColor = {0.85f, 0.85f, 0.85f, 1.f};
    control->m_colors.disabledColor = {1.f, 1.f, 1.f, 1.f};  // the looks colour a disabled button themselves
    auto* button = o->AddComponent<OVGameplay::UpgradeButton>();
    button->m_type = type;
    button->m_button = Ref<Button>(control);

    Image* well = kit::MakeImage(rt, o, "CostWell", costWell, costAt, {0.f, 0.f, 0.f, 0.18f}, kit::RoundedSprite());
    well->m_raycastTarget = false;
    // The text box is 30 units smaller than the well each way, so digits keep 15 units from its
    // edges: a 260 by 130 well leaves 230 by 100. The label is the well's child and needs no
    // offset, while the max label below hangs on the face and has to be given costAt.
    Text* cost = kit::MakeText(rt, &well->Owner(), "Cost", "$0", costSize, WHITE, costWell - glm::vec2(30.f, 30.f));
    cost->m_bold = true;
    button->m_cost = Ref<Text>(cost);

    Text* arrow = kit::MakeText(rt, o, "HintArrow", arrowGlyph, 80.f, GOLD, {90.f, 90.f}, arrowAt);
    arrow->Owner().SetActive(false);
    button->m_FTUEUpgradeArrow = Ref<SceneObject>(&arrow->Owner());
    // Shown by the "Max" look in place of the cost.
    Text* max = kit::MakeText(rt, o, "MaxLabel", "MAX", costSize, WHITE, costWell - glm::vec2(30.f, 30.f), costAt);
    max->m_bold = true;
    // Hidden through its alpha with its object left active, unlike the arrow and the sparks, which
    // start as inactive objects.
    max->m_color.a = 0.f;

    // The press effect: a ring of light that grows and fades, copied for each purchase.
    Image* sparks = kit::MakeImage(rt, o, "PressSparks", size + glm::vec2(40.f, 40.f), {}, {1.f, 0.95f, 0.75f, 0.9f}, kit::RoundedSprite());
    // The ring is 40 units larger than the face, so it shows 20 units past each edge. It lies over
    // the button, so neither the image nor its group may catch the presses meant for the face.
    sparks->m_raycastTarget = false;
    sparks->Owner().AddComponent<CanvasGroup>()->m_blocksRaycasts = false;
    kit::AddUiAnimator(&sparks->Owner(), LoadController(rt, "anim/upgrade_sparks.json"));
    sparks->Owner().SetActive(false);
    button->m_onPressVFX = Ref<SceneObject>(&sparks->Owner());

    button->m_uiAnimator = Ref<OVCore::UI::UIAnimator>(kit::AddUiAnimator(o, LoadController(rt, "anim/upgrade_button.json")));
    control->OnClick().Add(button, &OVGameplay::UpgradeButton::OnPressed);
    return button;
}

}  // namespace

OVGameplay::UpgradeButton* MakeUpgradeButton(Runtime& rt, SceneObject* parent, const std::string& type, glm::vec2 position) {
    // The batch lasts until the function returns, so the Refs set after MakeUpgradeFace are still
    // set inside it. Declare it before creating anything.
    Batch batch(rt);
    const glm::vec2 size{900.f, 200.f};
    // The hint: an arrow beside the button's left edge, pointing at it.
    auto* button = MakeUpgradeFace(rt, parent, type, size, position, {300.f, 0.f}, {260.f, 130.f}, 58.f, "\u25B6",
                                   {-size.x * 0.5f - 20.f, 0.f});
    SceneObject* o = &button->Owner();
    // The left column starts at -410, 40 units in from the edge at -450, and the name ends at 110,
    // clear of the cost well that starts at 170. Level (-410 to -150) and value (-145 to 105)
    // share the row below, so widening either one makes them overlap.
    Text* name = kit::MakeText(rt, o, "Name", type, 54.f, WHITE, {520.f, 70.f}, {-150.f, 38.f}, TextAnchor::MiddleLeft);
    name->m_bold = true;
    button->m_name = Ref<Text>(name);
    button->m_level = Ref<Text>(kit::MakeText(rt, o, "Level", "Level 1", 40.f, WHITE, {260.f, 56.f}, {-280.f, -42.f}, TextAnchor::MiddleLeft));
    button->m_value = Ref<Text>(kit::MakeText(rt, o, "Value", "", 40.f, WHITE, {250.f, 56.f}, {-20.f, -42.f}, TextAnchor::MiddleLeft));
    return button;
}

OVGameplay::UpgradeButton* MakeUpgradeTile(Runtime& rt, SceneObject* parent, const std::string& type, glm::vec2 position) {
    Batch batch(rt);
    const glm::vec2 size = UPGRADE_TILE_SIZE;
    // The hint: an arrow above the tile, pointing down at it.
    auto* button = MakeUpgradeFace(rt, parent, type, size, position, {0.f, -size.y * 0.5f + 48.f}, {size.x - 30.f, 72.f}, 46.f,
                                   "\u25BC", {0.f, size.y * 0.5f + 48.f});
    SceneObject* o = &button->Owner();
    // Leaves 12 units free at each side. The name box (92 high, centred 58 below the top) and the
    // cost well (72 high, centred 48 above the bottom) keep the same 12 from their edges.
    const float inner = size.x - 24.f;
    // Up to two lines of name at the top, then what the level gives and the level itself.
    Text* name = kit::MakeText(rt, o, "Name", type, 36.f, WHITE, {inner, 92.f}, {0.f, size.y * 0.5f - 58.f});
    name->m_bold = true;
    button->m_name = Ref<Text>(name);
    // The value spans y -8 to 32 and the level below it -44 to -8, so the two boxes touch; making
    // either one taller means moving the other.
    button->m_value = Ref<Text>(kit::MakeText(rt, o, "Value", "", 32.f, WHITE, {inner, 40.f}, {0.f, 12.f}));
    button->m_level = Ref<Text>(kit::MakeText(rt, o, "Level", "Level 1", 28.f, {1.f, 1.f, 1.f, 0.75f}, {inner, 36.f}, {0.f, -26.f}));
    return button;
}

OVGameplay::CoinWidget* MakeCoinWidget(Runtime& rt, SceneObject* parent, glm::vec2 position) {
    Batch batch(rt);
    SceneObject* root = nullptr;
    Text* label = MakeCounterPill(rt, parent, "CoinWidget", position, GOLD, root);
    auto* coins = root->AddComponent<OVGameplay::CoinWidget>();
    coins->m_currentMoney = Ref<Text>(label);
    coins->m_currencyPrefix.assign(1, '$');  // not = "$": GCC 12 warns wrongly about that assignment
    return coins;
}

OVGameplay::ResourcesWidget* MakeResourcesWidget(Runtime& rt, SceneObject* parent, const std::string& resource, const std::string& prefix,
                                                 glm::vec2 position) {
    Batch batch(rt);
    SceneObject* root = nullptr;
    // The resource is part of the object's name, which tells apart the widgets of different
    // resources under one parent.
    Text* label = MakeCounterPill(rt, parent, "ResourcesWidget " + resource, position, GEM, root);
    auto* widget = root->AddComponent<OVGameplay::ResourcesWidget>();
    widget->m_currentValue = Ref<Text>(label);
    widget->m_resource = resource;
    widget->m_resourcePrefix = prefix;
    return widget;
}

OVGameplay::TimerWidget* MakeTimerWidget(Runtime& rt, SceneObject* parent, glm::vec2 position, OVGameplay::TimerWidget::Format format) {
    Batch batch(rt);
    Image* back = kit::MakeImage(rt, parent, "TimerWidget", {300.f, 110.f}, position, {0.f, 0.f, 0.f, 0.45f}, kit::PillSprite());
    back->m_raycastTarget = false;
    Text* label = kit::MakeText(rt, &back->Owner(), "Time", "00:00", 64.f, WHITE, {260.f, 90.f});
    label->m_bold = true;
    auto* timer = back->Owner().AddComponent<OVGameplay::TimerWidget>();
    timer->SetDisplay(label);
    timer->m_displayFormat = format;
    return timer;
}

OVGameplay::SoundToggleWidget* MakeSoundToggleWidget(Runtime& rt, SceneObject* parent, glm::vec2 position) {
    Batch batch(rt);
    RectTransform* r = kit::MakeRect(rt, parent, "SoundToggleWidget", {0.5f, 0.5f}, {300.f, 110.f}, position);
    SceneObject* root = &r->Owner();
    auto* toggle = root->AddComponent<OVGameplay::SoundToggleWidget>();
    // Builds one look as a whole pill with its label as a child, so switching that single object
    // shows or hides both. Capturing by reference is fine because the lambda is used only within
    // this function.
    auto state = [&](const std::string& name, const std::string& text, glm::vec4 color) {
        Image* pill = kit::MakeImage(rt, root, name, {300.f, 110.f}, {}, color, kit::PillSprite());
        Text* label = kit::MakeText(rt, &pill->Owner(), "Label", text, 48.f, WHITE, {260.f, 90.f});
        label->m_bold = true;
        return Ref<SceneObject>(&pill->Owner());
    };
    toggle->m_on = state("On", "Sound on", kit::POSITIVE);
    toggle->m_off = state("Off", "Sound off", {0.36f, 0.34f, 0.42f, 1.f});  // dark: the white label reads on it
    // The face that takes the press lies over both looks.
    Image* hit = kit::MakeImage(rt, root, "Press", {300.f, 110.f}, {}, {1.f, 1.f, 1.f, 0.f});
    // The button sits on its own fully transparent image, made last, and not on a pill: a button
    // on a pill would stop taking presses once that look was switched off.
    hit->Owner().AddComponent<Button>()->OnClick().Add(toggle, &OVGameplay::SoundToggleWidget::OnMusicTooglePressed);
    return toggle;
}

}  // namespace content
