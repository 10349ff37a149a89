#include "content/ui/GameScreenTemplates.h"

#include <algorithm>

#include "content/ui/EconomyTemplates.h"
#include "content/ui/Kit.h"
#include "content/ui/RewardsTemplates.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/KnifeUpgrades.h"
#include "game/flow/GameScreenManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/ScreenReveal.h"
#include "game/flow/ScreenWidgets.h"
#include "game/knife/HeatMeter.h"
#include "game/knife/EndOfLevelReport.h"
#include "game/knife/KnifeReport.h"
#include "game/knife/SweepHint.h"
#include "game/meta/EndPanelCoins.h"
#include "game/meta/KnifeShopRow.h"
#include "game/meta/LevelUpPopUp.h"
#include "game/meta/NewBestTag.h"
#include "game/meta/PrizeBox.h"
#include "game/meta/ProgressionLoop.h"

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

// The bank's coins at the left, `fromTop` down from the top edge.
void CoinCorner(Runtime& rt, SceneObject* root, float fromTop) {
    AnchorTo(MakeCoinWidget(rt, root, {})->Owner(), {0.f, 1.f}, {250.f, -fromTop});
}

// With the progression on, the start screen shows the coins and the upgrades where the how-to card is.
void Upgrades(Runtime& rt, SceneObject* root) {
    const auto* upgrades = OVGameplay::UpgradeManager::InstanceIfExists();
    float y = 330.f;
    for (const char* type : KnifeUpgrades::PLAYABLE) {
        if (!upgrades || !upgrades->IsRegistered(type)) continue;  // its asset is missing (logged)
        MakeUpgradeButton(rt, root, type, {0.f, y});
        y -= 220.f;
    }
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

void HowTo(Runtime& rt, SceneObject* root);

SceneObject* BuildStartScreen(Runtime& rt) {
    SceneObject* root;
    auto* screen = ScreenRoot<StartScreen>(rt, "StartScreen", root);
    LevelBadge(rt, root, "LEVEL {}", 260.f);
    // The level's name under its number, on a pill of its own so it reads over any world.
    Image* namePill = kit::MakeImage(rt, root, "LevelTitle", {760.f, 84.f}, {}, {0.08f, 0.06f, 0.12f, 0.45f},
                                     kit::PillSprite());
    AnchorTo(namePill->Owner(), {0.5f, 1.f}, {0.f, -368.f});
    namePill->m_raycastTarget = false;
    Text* name = kit::MakeText(rt, &namePill->Owner(), "LevelTitleText", "", 50.f, {1, 1, 1, 1}, {720.f, 76.f});
    name->m_bold = true;
    namePill->Owner().AddComponent<LevelTitleLabel>()->m_text = name;
    if (GameplayConfig::Progression()) {
        CoinCorner(rt, root, 130.f);  // above the level badge
        AnchorTo(MakeExperienceWidget(rt, root, {})->Owner(), {0.5f, 1.f}, {0.f, -470.f});
        Upgrades(rt, root);
        Button* shop = kit::MakeButton(rt, root, "KNIFE SHOP", kit::POSITIVE, {0.f, -390.f}, {560.f, 140.f});
        shop->OnClick().AddListener(screen, &StartScreen::OpenKnifeShop);
    } else {
        HowTo(rt, root);
    }
    Button* play = kit::MakeButton(rt, root, "PLAY", kit::ACCENT, {}, {640.f, 180.f});
    play->OnClick().AddListener(screen, &StartScreen::StartGame);
    AnchorTo(play->Owner(), {0.5f, 0.f}, {0.f, 260.f});
    Button* settings = kit::MakeButton(rt, root, "\u2699", kit::MUTED, {}, {150.f, 150.f});
    AnchorTo(settings->Owner(), {1.f, 1.f}, {-120.f, -130.f});
    auto* settingsButton = settings->Owner().AddComponent<OVUserInterface::SettingsButton>();
    settings->OnClick().AddListener(settingsButton, &OVUserInterface::SettingsButton::OnPress);
    return root;
}

void HowTo(Runtime& rt, SceneObject* root) {
    Image* card = kit::MakeImage(rt, root, "HowTo", {900.f, 420.f}, {0.f, -330.f}, {1.f, 0.965f, 0.914f, 0.94f},
                                 kit::RoundedSprite());
    card->m_raycastTarget = false;
    Text* title = kit::MakeText(rt, &card->Owner(), "HowToTitle", "HOW TO PLAY", 60.f, kit::ACCENT, {820.f, 90.f}, {0.f, 140.f});
    title->m_bold = true;
    kit::MakeText(rt, &card->Owner(), "HowToText",
                  "Hold your finger on the screen to heat the blade.\nDrag to spread the flame - too long in one spot burns it!\nThen let the knife slice its way to the target.",
                  42.f, kit::INK, {820.f, 250.f}, {0.f, -40.f});
}

SceneObject* BuildGameScreen(Runtime& rt) {
    SceneObject* root;
    auto* screen = ScreenRoot<GameScreen>(rt, "GameScreen", root);
    LevelBadge(rt, root, "LEVEL {}", 140.f);
    if (GameplayConfig::Progression()) CoinCorner(rt, root, 280.f);  // under the level badge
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
    if (GameplayConfig::Progression()) {
        // Before the report, which records this level's share: the tag compares with the record before it.
        Image* best = kit::MakeImage(rt, &panel->Owner(), "NewBest", {330.f, 90.f}, {300.f, 290.f}, kit::GOLD, kit::PillSprite());
        best->m_raycastTarget = false;
        kit::MakeText(rt, &best->Owner(), "Text", "NEW BEST!", 48.f, kit::INK, {310.f, 80.f})->m_bold = true;
        best->Owner().SetActive(false);
        auto* tag = root->AddComponent<NewBestTag>();
        tag->m_tag = engine::Ref<SceneObject>(&best->Owner());
        tag->m_complete = complete;
        // Between the panel and its button: the bank, counting up, and what this level paid.
        MakeCoinWidget(rt, root, {-150.f, -280.f});
        Text* paid = kit::MakeText(rt, root, "CoinsPaid", "", 64.f, kit::GOLD, {300.f, 100.f}, {230.f, -280.f});
        paid->m_bold = true;
        auto* coins = root->AddComponent<EndPanelCoins>();
        coins->m_amount = paid;
        coins->m_complete = complete;
        if (complete) {
            // Above the panel: the prize box's keys, this level's among them.
            auto* keys = root->AddComponent<PrizeKeysRow>();
            for (int i = 0; i < PrizeBox::KEYS; ++i)
                keys->m_keys.emplace_back(MakePrizeBoxKeyCell(rt, root, {(i - 1) * 170.f, 520.f}));
        }
    }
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

// The five knife looks, a row each below the knife (which shows the worn look behind the screen).
SceneObject* BuildKnifeShopScreen(Runtime& rt) {
    SceneObject* root;
    auto* screen = ScreenRoot<KnifeShopScreen>(rt, "KnifeShopScreen", root);
    Image* dim = kit::MakeImage(rt, root, "Dim", {1080.f, 1920.f}, {}, {0.f, 0.f, 0.f, 0.2f});
    dim->GetComponent<RectTransform>()->Stretch();
    // The title and its rim move together: they sit in a holder at the top edge.
    RectTransform* heading = kit::MakeRect(rt, root, "Heading", {0.5f, 1.f}, {800.f, 140.f}, {0.f, -300.f});
    kit::MakeOutlinedText(rt, &heading->Owner(), "Title", "KNIFE SHOP", 100.f, {1, 1, 1, 1}, kit::INK, 6.f, {800.f, 140.f});
    CoinCorner(rt, root, 130.f);
    Button* back = kit::MakeButton(rt, root, "BACK", kit::MUTED, {}, {260.f, 130.f});
    AnchorTo(back->Owner(), {1.f, 1.f}, {-170.f, -130.f});
    back->OnClick().AddListener(static_cast<OVUserInterface::Screen*>(screen), &OVUserInterface::Screen::OnBackPressed);

    const auto* cosmetics = OVGameplay::CosmeticManager::InstanceIfExists();
    const ProgressionLoop* loop = ProgressionLoop::InstanceIfExists();
    if (!loop) return root;
    // From below the knife (at the middle of the screen) down.
    float y = -190.f;
    for (const ProgressionLoop::Look& look : loop->m_looks) {
        Image* row = kit::MakeImage(rt, root, "Look " + look.id, {960.f, 145.f}, {0.f, y}, kit::PANEL, kit::RoundedSprite());
        row->m_raycastTarget = false;
        SceneObject* r = &row->Owner();
        if (cosmetics && cosmetics->IsClientIDValid(look.id)) {
            const OVGameplay::CosmeticData& data = cosmetics->GetCosmeticFromClientID(look.id);
            kit::MakeImage(rt, r, "Icon", {240.f, 96.f}, {-330.f, 0.f}, {1, 1, 1, 1}, data.displayImage)->m_raycastTarget = false;
            kit::MakeText(rt, r, "Name", data.localKey, 56.f, kit::INK, {260.f, 80.f}, {-60.f, 0.f}, TextAnchor::MiddleLeft)->m_bold = true;
        }
        Text* state = kit::MakeText(rt, r, "State", "", 44.f, kit::ACCENT, {200.f, 80.f}, {150.f, 0.f});
        state->m_bold = true;
        Button* action = kit::MakeButton(rt, r, "-", kit::POSITIVE, {360.f, 0.f}, {200.f, 110.f});
        action->Owner().SetName("Action Button");
        action->m_colors.disabledColor = {0.7f, 0.7f, 0.7f, 0.45f};  // a look it cannot afford yet
        auto* shopRow = r->AddComponent<KnifeShopRow>();
        shopRow->m_lookId = look.id;
        shopRow->m_state = state;
        shopRow->m_action = action;
        if (engine::Transform* label = action->GetTransform().Find("Label"))
            shopRow->m_actionLabel = label->Owner().GetComponent<Text>();
        action->OnClick().AddListener(shopRow, &KnifeShopRow::OnPressed);
        y -= 160.f;
    }
    return root;
}

SceneObject* BuildPrizeBoxPopup(Runtime& rt) {
    kit::PopupFrame frame = kit::MakePopupFrame(rt, "PrizeBoxPopUp", "PRIZE BOX!", {900.f, 820.f});
    auto* popup = frame.root->AddComponent<PrizeBoxPopUp>();
    for (int i = 0; i < PrizeBox::KEYS; ++i)
        popup->m_keys.emplace_back(MakePrizeBoxKeyCell(rt, frame.panel, {(i - 1) * 170.f, 130.f}));
    Text* prize = kit::MakeText(rt, frame.panel, "Prize", "", 80.f, kit::ACCENT, {800.f, 140.f}, {0.f, -60.f});
    prize->m_bold = true;
    popup->m_prize = prize;
    kit::MakeButton(rt, frame.panel, "COLLECT", kit::POSITIVE, {0.f, -260.f})->OnClick().AddListener(popup, &PrizeBoxPopUp::OnCollectPressed);
    return frame.root;
}

SceneObject* BuildLevelUpPopup(Runtime& rt) {
    kit::PopupFrame frame = kit::MakePopupFrame(rt, "LevelUpPopUp", "LEVEL UP!", {900.f, 700.f});
    auto* popup = frame.root->AddComponent<LevelUpPopUp>();
    Text* level = kit::MakeText(rt, frame.panel, "Level", "", 110.f, kit::ACCENT, {800.f, 150.f}, {0.f, 80.f});
    level->m_bold = true;
    popup->m_level = level;
    popup->m_reward = kit::MakeText(rt, frame.panel, "Reward", "", 64.f, kit::INK, {800.f, 100.f}, {0.f, -60.f});
    kit::MakeButton(rt, frame.panel, "GREAT!", kit::POSITIVE, {0.f, -220.f})->OnClick().AddListener(static_cast<OVCore::UI::PopUpBase*>(popup), &OVCore::UI::PopUpBase::OnClosedPopUpPressed);
    return frame.root;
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
    rt.RegisterTemplate(GameScreenManager::GetScreenDir(ID::KNIFE_SHOP), BuildKnifeShopScreen);
    rt.RegisterTemplate(PrizeBoxPopUp::PREFAB_NAME, BuildPrizeBoxPopup);
    rt.RegisterTemplate(LevelUpPopUp::PREFAB_NAME, BuildLevelUpPopup);
}

}  // namespace content
