#include "content/ui/GameScreenTemplates.h"

#include <algorithm>

#include "content/ui/Kit.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/GameScreenManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/ScreenReveal.h"
#include "game/flow/ScreenWidgets.h"
#include "game/knife/HeatMeter.h"
#include "game/knife/EndOfLevelReport.h"
#include "game/knife/KnifeReport.h"
#include "game/knife/SweepHint.h"

namespace content {
namespace {

using engine::Runtime;
using engine::SceneObject;
using namespace engine::ui;

// A stretched full-screen root with the screen component on it.
template <class S>
S* ScreenRoot(Runtime& rt, const char* name, SceneObject*& root) {
    root = rt.CreateObject(name);
    auto* rect = root->AddComponent<RectTransform>();
    rect->Stretch();
    root->AddComponent<CanvasGroup>();
    return root->AddComponent<S>();
}

// Keeps an object's size and moves its anchor to a screen edge or corner; `centre` is where its
// centre sits from that anchor. On a screen taller or wider than the reference it follows the edge.
void AnchorTo(SceneObject& o, glm::vec2 anchor, glm::vec2 centre) {
    auto* rect = o.GetComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(centre);
}

void LevelBadge(Runtime& rt, SceneObject* root, const char* format, float fromTop) {
    Image* badge = kit::MakeImage(rt, root, "LevelBadge", {560.f, 150.f}, {}, {0.08f, 0.06f, 0.12f, 0.55f},
                                  kit::PillSprite());
    AnchorTo(badge->Owner(), {0.5f, 1.f}, {0.f, -fromTop});
    badge->m_raycastTarget = false;
    Text* text = kit::MakeText(rt, &badge->Owner(), "LevelText", "LEVEL 1", 84.f, {1, 1, 1, 1}, {520.f, 120.f});
    text->m_bold = true;
    auto* label = badge->Owner().AddComponent<LevelNumberLabel>();
    label->m_text = text;
    label->m_format = format;
}

SceneObject* BuildStartScreen(Runtime& rt) {
    SceneObject* root;
    auto* screen = ScreenRoot<StartScreen>(rt, "StartScreen", root);
    LevelBadge(rt, root, "LEVEL {}", 260.f);
    // The level's name under its number, on a pill of its own so it reads over any world.
    Image* namePill = kit::MakeImage(rt, root, "LevelTitle", {760.f, 96.f}, {}, {0.08f, 0.06f, 0.12f, 0.45f},
                                     kit::PillSprite());
    AnchorTo(namePill->Owner(), {0.5f, 1.f}, {0.f, -395.f});
    namePill->m_raycastTarget = false;
    Text* name = kit::MakeText(rt, &namePill->Owner(), "LevelTitleText", "", 56.f, {1, 1, 1, 1}, {720.f, 84.f});
    name->m_bold = true;
    namePill->Owner().AddComponent<LevelTitleLabel>()->m_text = name;
    Image* card = kit::MakeImage(rt, root, "HowTo", {900.f, 420.f}, {0.f, -330.f}, {1.f, 0.965f, 0.914f, 0.94f},
                                 kit::RoundedSprite());
    card->m_raycastTarget = false;
    Text* title = kit::MakeText(rt, &card->Owner(), "HowToTitle", "HOW TO PLAY", 60.f, kit::ACCENT, {820.f, 90.f}, {0.f, 140.f});
    title->m_bold = true;
    kit::MakeText(rt, &card->Owner(), "HowToText",
                  "Hold your finger on the screen to heat the blade.\nDrag to spread the flame - too long in one spot burns it!\nThen let the knife slice its way to the target.",
                  42.f, kit::INK, {820.f, 250.f}, {0.f, -40.f});
    Button* play = kit::MakeButton(rt, root, "PLAY", kit::ACCENT, {}, {640.f, 180.f});
    play->OnClick().AddListener(screen, &StartScreen::StartGame);
    AnchorTo(play->Owner(), {0.5f, 0.f}, {0.f, 260.f});
    Button* settings = kit::MakeButton(rt, root, "\u2699", kit::MUTED, {}, {150.f, 150.f});
    AnchorTo(settings->Owner(), {1.f, 1.f}, {-120.f, -130.f});
    auto* settingsButton = settings->Owner().AddComponent<OVUserInterface::SettingsButton>();
    settings->OnClick().AddListener(settingsButton, &OVUserInterface::SettingsButton::OnPress);
    return root;
}

SceneObject* BuildGameScreen(Runtime& rt) {
    SceneObject* root;
    auto* screen = ScreenRoot<GameScreen>(rt, "GameScreen", root);
    LevelBadge(rt, root, "LEVEL {}", 140.f);
    SceneObject* heatingControls = &kit::MakeRect(rt, root, "HeatingControls", {0.5f, 0.5f}, {1080.f, 1920.f})->Owner();
    heatingControls->AddComponent<CanvasGroup>();
    heatingControls->AddComponent<ShownInState>();
    Image* hint = kit::MakeImage(rt, heatingControls, "Hint", {860.f, 120.f}, {0.f, 560.f}, {1.f, 1.f, 1.f, 0.85f}, kit::PillSprite());
    hint->m_raycastTarget = false;
    kit::MakeText(rt, &hint->Owner(), "HintText", "HOLD TO HEAT - KEEP IT MOVING", 46.f, kit::INK, {800.f, 100.f})->m_bold = true;
    kit::MakeRect(rt, heatingControls, "SweepHint", {0.5f, 0.5f}, {700.f, 400.f}, {0.f, -220.f})->Owner().AddComponent<SweepHint>();

    // Flavour texts, shown by the screen's animator every eighth cut.
    RectTransform* flavour = kit::MakeRect(rt, root, "Flavour", {0.5f, 0.5f}, {1000.f, 300.f}, {0.f, 250.f});
    for (const char* word : {"WOW", "Amazing"}) {
        SceneObject* o = &kit::MakeRect(rt, &flavour->Owner(), word, {0.5f, 0.5f}, {1000.f, 300.f})->Owner();
        o->AddComponent<CanvasGroup>()->m_alpha = 0.f;
        // Orange on the orange sunset needs a dark rim to be read. Sized so the pop's overshoot
        // (1.2) still fits the narrowest canvas.
        kit::MakeOutlinedText(rt, o, "Text", std::string(word) == "WOW" ? "WOW!" : "AMAZING!", 140.f, kit::ACCENT, kit::INK, 8.f,
                              {880.f, 240.f});
    }
    screen->m_animator = kit::AddUiAnimator(&flavour->Owner(), engine::LoadController(rt, "anim/flavour.json"));

    Image* meter = kit::MakeImage(rt, heatingControls, "HeatMeter", {760.f, 56.f}, {0.f, -560.f}, {0.f, 0.f, 0.f, 0.35f},
                                  kit::PillSprite());
    meter->m_raycastTarget = false;
    Image* fill = kit::MakeImage(rt, &meter->Owner(), "HeatFill", {720.f, 30.f}, {0.f, 0.f}, kit::ACCENT);
    fill->m_raycastTarget = false;
    fill->m_type = ImageType::Filled;
    fill->m_fillMethod = FillMethod::Horizontal;
    fill->m_fillAmount = 0.f;
    Text* meterLabel = kit::MakeText(rt, heatingControls, "HeatLabel", "HEAT", 44.f, {1, 1, 1, 1}, {760.f, 70.f}, {0.f, -490.f});
    meterLabel->m_bold = true;
    auto* heatMeter = meter->Owner().AddComponent<HeatMeter>();
    heatMeter->m_fill = fill;
    heatMeter->m_label = meterLabel;
    kit::MakeButton(rt, heatingControls, "GO!", kit::POSITIVE, {0.f, -760.f}, {520.f, 170.f})
        ->OnClick()
        .AddListener(screen, &GameScreen::Button_GoToSunset);
    return root;
}

template <class S>
SceneObject* BuildEndScreen(Runtime& rt, const char* name, const char* heading, const char* sub, const char* button,
                            glm::vec4 color, bool complete) {
    SceneObject* root;
    auto* screen = ScreenRoot<S>(rt, name, root);
    Image* dim = kit::MakeImage(rt, root, "Dim", {1080.f, 1920.f}, {0.f, 0.f}, {0.f, 0.f, 0.f, 0.25f});
    dim->GetComponent<RectTransform>()->Stretch();
    dim->m_raycastTarget = false;
    Image* panel = kit::MakeImage(rt, root, "Panel", {900.f, 620.f}, {0.f, 120.f}, kit::PANEL, kit::RoundedSprite());
    panel->m_raycastTarget = false;
    Text* title = kit::MakeText(rt, &panel->Owner(), "Title", heading, 110.f, color, {840.f, 200.f}, {0.f, 150.f});
    title->m_bold = true;
    auto* label = kit::MakeText(rt, &panel->Owner(), "Level", "LEVEL 1", 60.f, kit::INK, {840.f, 100.f}, {0.f, -10.f});
    auto* number = panel->Owner().AddComponent<LevelNumberLabel>();
    number->m_text = label;
    number->m_format = "LEVEL {}";
    Text* message = kit::MakeText(rt, &panel->Owner(), "Sub", sub, 44.f, kit::INK, {840.f, 120.f}, {0.f, -150.f});
    Text* stats = kit::MakeText(rt, &panel->Owner(), "Stats", "", 40.f, color, {840.f, 60.f}, {0.f, -250.f});
    stats->m_bold = true;
    kit::MakeButton(rt, root, button, color, {0.f, -450.f}, {640.f, 180.f})->OnClick().AddListener(screen, &S::ResetGame);
    auto* report = root->AddComponent<EndOfLevelReport>();
    report->m_title = title;
    report->m_message = message;
    report->m_stats = stats;
    report->m_complete = complete;
    // The level-complete shot holds on the knife standing in the target; game over has already
    // watched the knife stop for a second and a half.
    root->AddComponent<ScreenReveal>()->m_delay = complete ? 1.1f : 0.2f;
    return root;
}

SceneObject* BuildLevelSelectScreen(Runtime& rt) {
    SceneObject* root;
    ScreenRoot<LevelSelectScreen>(rt, "LevelSelectScreen", root);
    kit::MakeText(rt, root, "Title", "LEVELS", 110.f, kit::INK, {900.f, 200.f}, {0.f, 600.f})->m_bold = true;
    return root;
}

}  // namespace

void RegisterGameScreenTemplates(Runtime& rt) {
    using ID = GameScreenManager::ScreenID;
    rt.RegisterTemplate(GameScreenManager::GetScreenDir(ID::START_SCREEN), BuildStartScreen);
    rt.RegisterTemplate(GameScreenManager::GetScreenDir(ID::GAME_SCREEN), BuildGameScreen);
    rt.RegisterTemplate(GameScreenManager::GetScreenDir(ID::LEVEL_COMPLETE), [](Runtime& r) {
        return BuildEndScreen<LevelCompleteScreen>(r, "LevelCompleteScreen", "LEVEL COMPLETE!", "A clean strike. On to the next one!",
                                                   "NEXT", kit::POSITIVE, true);
    });
    rt.RegisterTemplate(GameScreenManager::GetScreenDir(ID::GAME_OVER), [](Runtime& r) {
        return BuildEndScreen<GameOverScreen>(r, "GameOverScreen", "OUT OF STEAM", "Heat more of the blade - but don't burn it.",
                                              "TRY AGAIN", kit::ACCENT, false);
    });
    rt.RegisterTemplate(GameScreenManager::GetScreenDir(ID::LEVEL_SELECT), BuildLevelSelectScreen);
}

}  // namespace content
