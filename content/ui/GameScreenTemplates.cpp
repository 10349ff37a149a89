#include "content/ui/GameScreenTemplates.h"

#include <algorithm>
#include <iterator>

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
#include "game/flow/WideSideColumn.h"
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
#include "game/meta/ShopReveal.h"

namespace content {
namespace {

constexpr float START_PLAY_FROM_BOTTOM = 260.f;
constexpr float GAME_METER_FROM_TOP = 440.f;
constexpr float GAME_HINT_FROM_TOP = 620.f;
constexpr float END_RIBBON_FROM_TOP = 300.f;
constexpr float END_PANEL_FROM_BOTTOM = 540.f;
constexpr float END_PANEL_HEIGHT = 370.f;

using engine::Runtime;
using engine::SceneObject;
using namespace engine::ui;

// A stretched full-screen root with the screen component on it.
template <class S>
S* ScreenRoot(Runtime& rt, const char* name, SceneObject*& root) {
    // `S` appears only in the return type, so callers must name it, as in ScreenRoot<StartScreen>.
    // The object comes back through `root`, because children are attached to it, while the
    // returned component is what buttons are wired to.
    root = rt.CreateObject(name);
    auto* rect = root->AddComponent<RectTransform>();
    rect->Stretch();
    // Gives the whole screen a single alpha, so it can be faded as one.
    root->AddComponent<CanvasGroup>();
    return root->AddComponent<S>();
}

// Keeps an object's size and moves its anchor to a screen edge or corner; `centre` is where its
// centre sits from that anchor. On a screen taller or wider than the reference it follows the edge.
void AnchorTo(SceneObject& o, glm::vec2 anchor, glm::vec2 centre) {
    // The object must already have a RectTransform, as the kit's images and buttons do; there is
    // no check for a missing one.
    auto* rect = o.GetComponent<RectTransform>();
    // Using one point for both anchors keeps the rect from stretching with its parent. The
    // position is set afterwards because it is measured from the anchors, and it replaces whatever
    // the kit call was given, which is why callers pass {} there.
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(centre);
}

// The bank's coins at the left, `fromTop` down from the top edge.
void CoinCorner(Runtime& rt, SceneObject* root, float fromTop) {
    AnchorTo(MakeCoinWidget(rt, root, {})->Owner(), {0.f, 1.f}, {250.f, -fromTop});
}

// The shop as a row of tiles low on the start screen, between the knife and PLAY: an upgrade
// each, then the knife shop. Hidden on a first start (ShopReveal).
void ShopRow(Runtime& rt, SceneObject* root, StartScreen* screen) {
    constexpr float GAP = 16.f;
    constexpr int TILES = std::size(KnifeUpgrades::PLAYABLE) + 1;
    const glm::vec2 tile = UPGRADE_TILE_SIZE;
    const float fromBottom = START_PLAY_FROM_BOTTOM + 130.f + tile.y * 0.5f;  // PLAY's top and a gap
    auto column = [&](int i) { return (static_cast<float>(i) - (TILES - 1) * 0.5f) * (tile.x + GAP); };
    // The lips sit in a row of their own beneath the tiles: a button orders itself among its siblings.
    SceneObject* lips = &kit::MakeRect(rt, root, "ShopLips", {0.5f, 0.f}, {TILES * (tile.x + GAP), tile.y})->Owner();
    AnchorTo(*lips, {0.5f, 0.f}, {0.f, fromBottom});
    SceneObject* row = &kit::MakeRect(rt, root, "ShopRow", {0.5f, 0.f}, {TILES * (tile.x + GAP), tile.y})->Owner();
    AnchorTo(*row, {0.5f, 0.f}, {0.f, fromBottom});
    const auto* upgrades = OVGameplay::UpgradeManager::InstanceIfExists();
    int i = 0;
    for (const char* type : KnifeUpgrades::PLAYABLE) {
        if (!upgrades || !upgrades->IsRegistered(type)) continue;  // its asset is missing (logged)
        kit::MakeImage(rt, lips, std::string("Lip ") + type, tile, {column(i), -12.f}, {0.f, 0.f, 0.f, 0.35f}, kit::RoundedSprite())
            ->m_raycastTarget = false;
        MakeUpgradeTile(rt, row, type, {column(i), 0.f});
        ++i;
    }
    Button* shop = kit::MakeButton(rt, row, "KNIFE SHOP", kit::POSITIVE, {column(i), 0.f}, tile);
    if (engine::Transform* label = shop->GetTransform().Find("Label"))
        if (auto* text = label->Owner().GetComponent<Text>()) {
            text->SetText("KNIFE\nSHOP");
            text->m_fontSize = 52.f;
        }
    shop->OnClick().Add(screen, &StartScreen::OpenKnifeShop);
    auto* reveal = root->AddComponent<ShopReveal>();
    reveal->m_shown = {engine::Ref<SceneObject>(lips), engine::Ref<SceneObject>(row)};
}

Image* LevelBadge(Runtime& rt, SceneObject* root, const char* format, float fromTop, glm::vec2 size = {560.f, 150.f},
                  float textSize = 84.f, float textY = 0.f) {
    Image* badge = kit::MakeImage(rt, root, "LevelBadge", size, {}, {0.08f, 0.06f, 0.12f, 0.55f}, kit::PillSprite());
    AnchorTo(badge->Owner(), {0.5f, 1.f}, {0.f, -fromTop});
    badge->m_raycastTarget = false;
    Text* text = kit::MakeText(rt, &badge->Owner(), "LevelText", "LEVEL 1", textSize, {1, 1, 1, 1}, {size.x - 40.f, textSize * 1.4f},
                               {0.f, textY});
    text->m_bold = true;
    kit::UseTitleFace(text);
    auto* label = badge->Owner().AddComponent<LevelNumberLabel>();
    label->m_text = text;
    label->m_format = format;
    return badge;
}

// One word of the logo in the display face: a dark rim all round, a drop below, the fill on top.
void LogoWord(Runtime& rt, SceneObject* parent, const char* name, const char* word, glm::vec4 fill, glm::vec2 at, float size) {
    const glm::vec2 box{980.f, size * 1.3f};
    auto layer = [&](const std::string& n, glm::vec4 color, glm::vec2 offset) {
        Text* t = kit::MakeText(rt, parent, n, word, size, color, box, at + offset);
        t->m_bold = true;
        t->m_bestFit = false;  // a fixed word in a box made to fit it: no search for a size every frame
        kit::UseTitleFace(t);
    };
    layer(std::string(name) + " Drop", {0.f, 0.f, 0.f, 0.35f}, {0.f, -18.f});
    for (int i = 0; i < 12; ++i) {
        const float a = glm::radians(30.f * static_cast<float>(i));
        layer(std::string(name) + " Rim", kit::EMBER_DARK, 9.f * glm::vec2(std::cos(a), std::sin(a)));
    }
    layer(name, fill, {});
}

// The game's name as a logo: EMBER in flame colours over BLADE in steel, with a blade's edge
// underneath, glowing where the torch has been.
void BuildLogo(Runtime& rt, SceneObject* root, float fromTop, float scale) {
    // The holder hugs the drawing (words, rims and the blade under them), so its rectangle is the logo's.
    SceneObject* logo = &kit::MakeRect(rt, root, "Logo", {0.5f, 1.f}, {840.f, 400.f})->Owner();
    AnchorTo(*logo, {0.5f, 1.f}, {0.f, -fromTop});
    logo->GetTransform().SetLocalScale(glm::vec3(scale, scale, 1.f));
    // The blade, laid like the knife in the shot (tip left, handle right): steel with a glowing
    // middle where the torch has been.
    Image* blade = kit::MakeImage(rt, logo, "Blade", {640.f, 30.f}, {-70.f, -172.f}, {0.78f, 0.82f, 0.88f, 1.f}, kit::PillSprite());
    blade->m_raycastTarget = false;
    Image* glow = kit::MakeImage(rt, logo, "BladeGlow", {300.f, 30.f}, {-40.f, -172.f}, {1.f, 0.55f, 0.2f, 0.95f}, kit::PillSprite());
    glow->m_raycastTarget = false;
    Image* handle = kit::MakeImage(rt, logo, "Handle", {170.f, 50.f}, {320.f, -172.f}, {0.32f, 0.2f, 0.16f, 1.f}, kit::PillSprite());
    handle->m_raycastTarget = false;
    LogoWord(rt, logo, "Ember", "EMBER", kit::FLAME_YELLOW, {0.f, 80.f}, 210.f);
    LogoWord(rt, logo, "Blade", "BLADE", {0.94f, 0.95f, 0.98f, 1.f}, {0.f, -60.f}, 150.f);
}

// From the top: the coins and the gear in the corners, the logo between and under them, the level's
// number and name on one plate, the XP bar; the knife in the middle of the shot stays clear; from
// the bottom: PLAY and the shop's row above it. Landscape keeps the same 1920 units of height, so
// the bands fit there too.
SceneObject* BuildStartScreen(Runtime& rt) {
    SceneObject* root;
    auto* screen = ScreenRoot<StartScreen>(rt, "StartScreen", root);
    const bool progression = GameplayConfig::Progression();
    BuildLogo(rt, root, 350.f, 0.66f);
    // The level's name under its number, on the same plate so it reads over any world.
    Image* plate = LevelBadge(rt, root, "LEVEL {}", 570.f, {640.f, 150.f}, 66.f, 28.f);
    plate->Owner().SetName("LevelPlate");
    Text* name = kit::MakeText(rt, &plate->Owner(), "LevelTitleText", "", 40.f, {1, 1, 1, 1}, {580.f, 54.f}, {0.f, -42.f});
    name->m_bold = true;
    name->m_bestFit = true;
    name->m_bestFitMinSize = 24.f;
    name->m_bestFitMaxSize = 40.f;
    plate->Owner().AddComponent<LevelTitleLabel>()->m_text = name;
    if (progression) {
        CoinCorner(rt, root, 130.f);
        // The player's own level, counted in stars so it is not read as the track's level number.
        AnchorTo(MakeExperienceWidget(rt, root, {}, "\u2605")->Owner(), {0.5f, 1.f}, {0.f, -700.f});
        ShopRow(rt, root, screen);
    } else {
        // In the shop's place between the knife and PLAY.
        SceneObject* card = kit::MakePanel(rt, root, "HowTo", {900.f, 360.f}, {});
        AnchorTo(*card, {0.5f, 0.f}, {0.f, START_PLAY_FROM_BOTTOM + 150.f + 180.f});  // room for its lip and shadow
        Text* title = kit::MakeText(rt, card, "HowToTitle", "HOW TO PLAY", 64.f, kit::ACCENT, {820.f, 90.f}, {0.f, 120.f});
        title->m_bold = true;
        kit::UseTitleFace(title);
        Text* text = kit::MakeText(rt, card, "HowToText", "", 44.f, kit::INK, {820.f, 230.f}, {0.f, -40.f});
        auto* tips = card->AddComponent<LevelTipCard>();
        tips->m_title = title;
        tips->m_text = text;
        tips->m_tips = {
            {"HOW TO PLAY",
             "Hold your finger on the screen to heat the blade.\nDrag to spread the flame - too long in one spot burns it!\nThen let the knife slice its way to the target."},
            {"KEEP IT MOVING", "A flame held still turns the steel red, then burnt.\nSweep from heel to tip and back again."},
            {"HEAT IS DISTANCE", "The more of the blade glows, the further the knife drives.\nWatch the meter: READY means it can make the line."},
            {"THICK STUFF", "Blocks and stacks of paper slow the knife down.\nHeat a little more when the track is crowded."},
            {"DON'T OVERCOOK IT", "TOO HOT on the meter means the spot under the flame is about to burn.\nMove on before it turns red."},
        };
    }
    Button* play = kit::MakeButton(rt, root, "PLAY", kit::ACCENT, {}, {640.f, 180.f});
    play->OnClick().Add(screen, &StartScreen::StartGame);
    AnchorTo(play->Owner(), {0.5f, 0.f}, {0.f, START_PLAY_FROM_BOTTOM});
    Button* settings = kit::MakeIconButton(rt, root, "Settings", kit::GearIcon(), kit::MUTED, kit::WHITE, {}, 150.f);
    AnchorTo(settings->Owner(), {1.f, 1.f}, {-120.f, -130.f});
    auto* settingsButton = settings->Owner().AddComponent<OVUserInterface::SettingsButton>();
    settings->OnClick().Add(settingsButton, &OVUserInterface::SettingsButton::OnPress);
    return root;
}

SceneObject* BuildGameScreen(Runtime& rt) {
    SceneObject* root;
    auto* screen = ScreenRoot<GameScreen>(rt, "GameScreen", root);
    LevelBadge(rt, root, "LEVEL {}", 140.f);
    if (GameplayConfig::Progression()) CoinCorner(rt, root, 280.f);  // under the level badge
    // The controls follow the screen's edges: the meter high, clear of the torch (which hangs below
    // the blade wherever the finger takes it) and of the hand that holds the finger down.
    SceneObject* heatingControls = &kit::MakeRect(rt, root, "HeatingControls", {0.5f, 0.5f}, {1080.f, 1920.f})->Owner();
    heatingControls->GetComponent<RectTransform>()->Stretch();
    heatingControls->AddComponent<CanvasGroup>();
    heatingControls->AddComponent<ShownInState>();
    Image* hint = kit::MakeImage(rt, heatingControls, "Hint", {860.f, 110.f}, {}, {1.f, 1.f, 1.f, 0.85f}, kit::PillSprite());
    hint->m_raycastTarget = false;
    AnchorTo(hint->Owner(), {0.5f, 1.f}, {0.f, -GAME_HINT_FROM_TOP});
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

    // The meter and its label on a dark panel of their own: white text over a light world (or the
    // torch's white band) needs the backing.
    Image* panel = kit::MakeImage(rt, heatingControls, "HeatPanel", {880.f, 160.f}, {}, {0.08f, 0.06f, 0.12f, 0.72f}, kit::RoundedSprite());
    panel->m_raycastTarget = false;
    AnchorTo(panel->Owner(), {0.5f, 1.f}, {0.f, -GAME_METER_FROM_TOP});
    Image* meter = kit::MakeImage(rt, &panel->Owner(), "HeatMeter", {780.f, 50.f}, {0.f, -36.f}, {1.f, 1.f, 1.f, 0.16f}, kit::PillSprite());
    meter->m_raycastTarget = false;
    Image* fill = kit::MakeImage(rt, &meter->Owner(), "HeatFill", {748.f, 28.f}, {0.f, 0.f}, kit::ACCENT);
    fill->m_raycastTarget = false;
    fill->m_type = ImageType::Filled;
    fill->m_fillMethod = FillMethod::Horizontal;
    fill->m_fillAmount = 0.f;
    Text* meterLabel = kit::MakeText(rt, &panel->Owner(), "HeatLabel", "HEAT", 44.f, {1, 1, 1, 1}, {840.f, 64.f}, {0.f, 34.f});
    meterLabel->m_bold = true;
    auto* heatMeter = meter->Owner().AddComponent<HeatMeter>();
    heatMeter->m_fill = fill;
    heatMeter->m_label = meterLabel;
    Button* go = kit::MakeButton(rt, heatingControls, "GO!", kit::POSITIVE, {}, {520.f, 170.f});
    go->OnClick().Add(screen, &GameScreen::Button_GoToSunset);
    AnchorTo(go->Owner(), {0.5f, 0.f}, {0.f, 200.f});
    return root;
}

template <class S>
SceneObject* BuildEndScreen(Runtime& rt, const char* name, const char* heading, const char* sub, const char* button,
                            glm::vec4 color, bool complete) {
    SceneObject* root;
    auto* screen = ScreenRoot<S>(rt, name, root);
    // The title rides high and the card sits low, so the knife in the middle of the shot (standing
    // in the stump, or stopped on the track) stays in view between them.
    Image* ribbon = kit::MakeImage(rt, root, "Ribbon", {1000.f, 210.f}, {}, {0.16f, 0.11f, 0.16f, 0.82f}, kit::PillSprite());
    ribbon->m_raycastTarget = false;
    AnchorTo(ribbon->Owner(), {0.5f, 1.f}, {0.f, -END_RIBBON_FROM_TOP});
    Text* title = kit::MakeText(rt, &ribbon->Owner(), "Title", heading, 110.f, color, {920.f, 180.f}, {0.f, -6.f});
    title->m_bold = true;
    kit::UseTitleFace(title);
    SceneObject* panel = kit::MakePanel(rt, root, "Panel", {900.f, END_PANEL_HEIGHT}, {});
    AnchorTo(*panel, {0.5f, 0.f}, {0.f, END_PANEL_FROM_BOTTOM});
    auto* label = kit::MakeText(rt, panel, "Level", "LEVEL 1", 60.f, kit::INK, {840.f, 90.f}, {0.f, 120.f});
    label->m_bold = true;
    kit::UseTitleFace(label);
    auto* number = panel->AddComponent<LevelNumberLabel>();
    number->m_text = label;
    number->m_format = "LEVEL {}";
    Text* message = kit::MakeText(rt, panel, "Sub", sub, 44.f, kit::INK, {840.f, 120.f}, {0.f, 5.f});
    Text* stats = kit::MakeText(rt, panel, "Stats", "", 40.f, color, {840.f, 60.f}, {0.f, -110.f});
    stats->m_bold = true;
    Button* next = kit::MakeButton(rt, root, button, color, {}, {640.f, 180.f});
    next->OnClick().Add(screen, &S::ResetGame);
    AnchorTo(next->Owner(), {0.5f, 0.f}, {0.f, 190.f});
    // In a landscape window the card, its button and the coins stand right of the knife, not over it;
    // the title and the keys stay with the sky above it.
    auto* aside = root->AddComponent<WideSideColumn>();
    auto moves = [aside](SceneObject& o) { aside->m_items.emplace_back(o.GetComponent<RectTransform>()); };
    moves(*panel);
    moves(next->Owner());
    if (GameplayConfig::Progression()) {
        // Before the report, which records this level's share: the tag compares with the record before it.
        // Inside the card beside its title, so the coins above the card keep their row.
        Image* best = kit::MakeImage(rt, panel, "NewBest", {250.f, 70.f}, {310.f, 120.f}, kit::GOLD, kit::PillSprite());
        best->m_raycastTarget = false;
        kit::MakeText(rt, &best->Owner(), "Text", "NEW BEST!", 38.f, kit::INK, {230.f, 60.f})->m_bold = true;
        best->Owner().SetActive(false);
        auto* tag = root->AddComponent<NewBestTag>();
        tag->m_tag = engine::Ref<SceneObject>(&best->Owner());
        tag->m_complete = complete;
        // Just above the panel: the bank, counting up, and what this level paid, on a dark pill so
        // the gold reads over a light world.
        constexpr float COINS_FROM_BOTTOM = END_PANEL_FROM_BOTTOM + END_PANEL_HEIGHT * 0.5f + 85.f;
        SceneObject& bank = MakeCoinWidget(rt, root, {})->Owner();
        AnchorTo(bank, {0.5f, 0.f}, {-170.f, COINS_FROM_BOTTOM});
        moves(bank);
        Image* paidPill = kit::MakeImage(rt, root, "CoinsPaidPill", {240.f, 110.f}, {}, {0.f, 0.f, 0.f, 0.45f}, kit::PillSprite());
        paidPill->m_raycastTarget = false;
        AnchorTo(paidPill->Owner(), {0.5f, 0.f}, {200.f, COINS_FROM_BOTTOM});
        moves(paidPill->Owner());
        Text* paid = kit::MakeText(rt, &paidPill->Owner(), "CoinsPaid", "", 60.f, kit::GOLD, {220.f, 100.f});
        paid->m_bold = true;
        auto* coins = root->AddComponent<EndPanelCoins>();
        coins->m_amount = paid;
        coins->m_complete = complete;
        if (complete) {
            // Under the title's band at any screen height: the prize box's keys, this level's among them.
            auto* keys = root->AddComponent<PrizeKeysRow>();
            for (int i = 0; i < PrizeBox::KEYS; ++i) {
                OVGameplay::PrizeBoxKeyCell* cell = MakePrizeBoxKeyCell(rt, root, {});
                keys->m_keys.emplace_back(cell);
                AnchorTo(cell->GetTransform().Parent()->Owner(), {0.5f, 1.f}, {(i - 1) * 170.f, -(END_RIBBON_FROM_TOP + 185.f)});
            }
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
    back->OnClick().Add(static_cast<OVUserInterface::Screen*>(screen), &OVUserInterface::Screen::OnBackPressed);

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
        action->OnClick().Add(shopRow, &KnifeShopRow::OnPressed);
        y -= 160.f;
    }
    return root;
}

SceneObject* BuildPrizeBoxPopUp(Runtime& rt) {
    kit::PopUpFrame frame = kit::MakePopUpFrame(rt, "PrizeBoxPopUp", "PRIZE BOX!", {900.f, 820.f});
    auto* popup = frame.root->AddComponent<PrizeBoxPopUp>();
    for (int i = 0; i < PrizeBox::KEYS; ++i)
        popup->m_keys.emplace_back(MakePrizeBoxKeyCell(rt, frame.panel, {(i - 1) * 170.f, 130.f}));
    Text* prize = kit::MakeText(rt, frame.panel, "Prize", "", 80.f, kit::ACCENT, {800.f, 140.f}, {0.f, -60.f});
    prize->m_bold = true;
    popup->m_prize = prize;
    kit::MakeButton(rt, frame.panel, "COLLECT", kit::POSITIVE, {0.f, -260.f})->OnClick().Add(popup, &PrizeBoxPopUp::OnCollectPressed);
    return frame.root;
}

SceneObject* BuildLevelUpPopUp(Runtime& rt) {
    kit::PopUpFrame frame = kit::MakePopUpFrame(rt, "LevelUpPopUp", "LEVEL UP!", {900.f, 700.f});
    auto* popup = frame.root->AddComponent<LevelUpPopUp>();
    Text* level = kit::MakeText(rt, frame.panel, "Level", "", 110.f, kit::ACCENT, {800.f, 150.f}, {0.f, 80.f});
    level->m_bold = true;
    popup->m_level = level;
    popup->m_reward = kit::MakeText(rt, frame.panel, "Reward", "", 64.f, kit::INK, {800.f, 100.f}, {0.f, -60.f});
    kit::MakeButton(rt, frame.panel, "GREAT!", kit::POSITIVE, {0.f, -220.f})->OnClick().Add(static_cast<OVCore::UI::PopUpBase*>(popup), &OVCore::UI::PopUpBase::OnClosedPopUpPressed);
    return frame.root;
}

SceneObject* BuildLevelSelectScreen(Runtime& rt) {
    SceneObject* root;
    // The returned component is not kept because no widget here is wired to it; it is on the root
    // all the same.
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
    rt.RegisterTemplate(PrizeBoxPopUp::PREFAB_NAME, BuildPrizeBoxPopUp);
    rt.RegisterTemplate(LevelUpPopUp::PREFAB_NAME, BuildLevelUpPopUp);
}

}  // namespace content
