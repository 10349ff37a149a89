// The game's own screens and popups as a player meets them: clicks, layout on every window shape.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PlainLevelLoop.h"

#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Ui.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioAccess.h"
#include "framework/core/ServiceHub.h"
#include "framework/ui/PopUpBase.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/ScreenReveal.h"
#include "game/flow/GameplayEvents.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/ui/UpgradeButton.h"
#include "game/flow/KnifeUpgrades.h"
#include "game/knife/AutoplayBot.h"
#include "game/knife/BlowTorchController.h"
#include "game/meta/ShopReveal.h"
#include "game/knife/KnifeController.h"
#include "game/flow/ScreenWidgets.h"
#include "engine/camera/Camera.h"
#include "engine/render/MeshFilter.h"

namespace {

using engine::SceneObject;

engine::RuntimeOptions Options() {
    engine::RuntimeOptions o;
    o.contentDir = content::ContentDir();
    return o;
}

// The active object of that name anywhere in the scene, or null.
SceneObject* FindActive(engine::Runtime& rt, const std::string& name) {
    for (engine::ui::Selectable* s : rt.FindObjectsOfType<engine::ui::Selectable>())
        if (s->Owner().Name() == name && s->Owner().ActiveInHierarchy()) return &s->Owner();
    return nullptr;
}

struct Game {
    engine::Runtime rt{Options()};
    AutoplayBot bot{rt, 0.8f, 1};
    explicit Game(glm::ivec2 screen = {540, 960}) {
        rt.GetInput().SetScreenSize(screen.x, screen.y);
        content::StartGame(rt);
        rt.RunFrames(3);
    }
    void Tap(SceneObject* control) {
        glm::vec2 p = control->GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
        rt.GetInput().PointerDown(0, p);
        rt.Step();
        rt.GetInput().PointerUp(0, p);
        rt.Step();
    }
    engine::AudioSource* Effects() {
        return OVCore::ServiceHub::Audio().GetAudioManager()->GetAudioSourceForChannel(OVAudio::AudioManager::CHANNEL_SFX);
    }
    // Presses the control, reports whether the effects channel sounded in that frame, then releases.
    bool PressClicks(SceneObject* control) {
        glm::vec2 p = control->GetComponent<engine::ui::RectTransform>()->ScreenRect().Center();
        Effects()->Stop();
        rt.GetInput().PointerDown(0, p);
        rt.Step();
        bool sounded = Effects()->IsPlaying();
        rt.GetInput().PointerUp(0, p);
        rt.Step();
        return sounded;
    }
};

}  // namespace

TEST(GameUi, EveryButtonAPlayerPressesClicks) {
    Game g;
    ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
    // Only the click may sound on the effects channel, so what is heard is the click.
    OVAudio::AudioSoundList& sounds = *OVCore::ServiceHub::Audio().AudioSoundList();
    OVAudio::AudioClipReference click = sounds.AutoButton;
    ASSERT_TRUE(click.audioClip);
    sounds = OVAudio::AudioSoundList{};
    sounds.AutoButton = click;

    // The settings popup and back, then a level played to its end screen and left.
    const std::vector<std::string> presses = {"Settings Button", "Close Button", "PLAY Button", "GO! Button"};
    for (const std::string& name : presses) {
        SCOPED_TRACE(name);
        SceneObject* control = FindActive(g.rt, name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(g.PressClicks(control));
        g.rt.RunFrames(30);  // the popup's outro, the screen change
    }
    for (int i = 0; i < 3000 && !FindActive(g.rt, "TRY AGAIN Button") && !FindActive(g.rt, "NEXT Button"); ++i) g.rt.Step();
    SceneObject* leave = FindActive(g.rt, "TRY AGAIN Button");
    if (!leave) leave = FindActive(g.rt, "NEXT Button");
    ASSERT_NE(leave, nullptr);
    // The end screen takes presses once it has faded in.
    auto* reveal = OVUserInterface::ScreenManager::Instance()->GetCurrentScreen()->GetComponent<ScreenReveal>();
    for (int i = 0; i < 300 && reveal && !reveal->Revealed(); ++i) g.rt.Step();
    EXPECT_TRUE(g.PressClicks(leave));
}

// Every control and everything drawn stays on screen, whatever the window's size and shape.
TEST(GameUi, EverythingDrawnStaysOnScreenAtAnySize) {
    const glm::ivec2 sizes[] = {{480, 640}, {540, 960}, {1080, 1920}, {1080, 2400}, {720, 1600},
                                {1280, 720}, {1920, 1080}, {2560, 1440}, {640, 480}, {2560, 1080}};
    for (glm::ivec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Game g(size);
        auto expectOnScreen = [&](const char* what) {
            SCOPED_TRACE(what);
            int controls = 0;
            for (const engine::ui::CanvasDrawList& list : engine::ui::CollectDrawList(g.rt))
                for (const engine::ui::DrawCommand& cmd : list.commands) {
                    const engine::ui::Rect& r = cmd.screenRect;
                    controls += cmd.graphic->Owner().Name() == "Face";
                    EXPECT_GE(r.x, -1.f) << cmd.graphic->Owner().Name();
                    EXPECT_GE(r.y, -1.f) << cmd.graphic->Owner().Name();
                    EXPECT_LE(r.x + r.width, size.x + 1.f) << cmd.graphic->Owner().Name();
                    EXPECT_LE(r.y + r.height, size.y + 1.f) << cmd.graphic->Owner().Name();
                }
            EXPECT_GT(controls, 0);
        };
        ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
        g.rt.RunFrames(30);
        expectOnScreen("start screen");
        SceneObject* gear = FindActive(g.rt, "Settings Button");
        ASSERT_NE(gear, nullptr);
        g.Tap(gear);
        g.rt.RunFrames(30);
        ASSERT_EQ(OVCore::UI::PopUpBase::NumPopUpsActive(), 1);
        expectOnScreen("settings");
        g.Tap(FindActive(g.rt, "Close Button"));
        g.rt.RunFrames(30);
        ASSERT_EQ(OVCore::UI::PopUpBase::NumPopUpsActive(), 0);
        ASSERT_TRUE(g.bot.TapButton("PLAY Button"));
        ASSERT_TRUE(g.bot.WaitForScreen("GameScreen", 300));
        g.rt.RunFrames(30);
        expectOnScreen("game screen");
        ASSERT_TRUE(g.bot.TapButton("GO! Button"));
        for (int i = 0; i < 3000 && !FindActive(g.rt, "TRY AGAIN Button") && !FindActive(g.rt, "NEXT Button"); ++i) g.rt.Step();
        g.rt.RunFrames(60);
        expectOnScreen("end screen");
    }
}

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
float Luminance(glm::vec4 c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(glm::vec4 a, glm::vec4 b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace

// The flavour text pops and tilts as its animation says, and a dark rim keeps the orange words
// readable on the orange sunset.
TEST(GameUi, FlavourTextPopsTiltsAndHasARim) {
    Game g;
    ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
    ASSERT_TRUE(g.bot.TapButton("PLAY Button"));
    ASSERT_TRUE(g.bot.WaitForScreen("GameScreen", 300));
    GameplayEvents::SendKnifeSlicedObjectEvent();  // the first cut says "AMAZING!"

    struct Seen {
        std::vector<const engine::ui::DrawCommand*> rims;
        const engine::ui::DrawCommand* word = nullptr;
        std::vector<engine::ui::CanvasDrawList> lists;
    };
    auto look = [&] {
        Seen seen;
        seen.lists = engine::ui::CollectDrawList(g.rt);
        for (auto& list : seen.lists)
            for (auto& cmd : list.commands) {
                if (cmd.kind != engine::ui::DrawCommand::Kind::Text || cmd.runs.empty() || cmd.runs[0].text != "AMAZING!") continue;
                if (seen.word) ADD_FAILURE() << "the word is drawn before part of its rim";
                if (cmd.graphic->Owner().Name() == "Text") seen.word = &cmd;
                else seen.rims.push_back(&cmd);
            }
        return seen;
    };

    g.rt.RunFrames(4);  // 0.07 s in: growing, turned well left
    Seen popping = look();
    ASSERT_NE(popping.word, nullptr);
    const float poppingSize = popping.word->runs[0].pixelSize;
    const float poppingTurn = popping.word->rotation;
    EXPECT_GT(poppingTurn, 1.f);
    EXPECT_EQ(popping.rims.size(), 8u);
    for (const engine::ui::DrawCommand* rim : popping.rims) {
        EXPECT_NEAR(rim->rotation, poppingTurn, 1e-3f);
        EXPECT_FLOAT_EQ(rim->runs[0].pixelSize, poppingSize);
        EXPECT_GE(Contrast(rim->runs[0].color, popping.word->runs[0].color), 4.5f);
    }

    for (int i = 0; i < 8; ++i) {  // through the top of the pop (0.15 s): the word stays on screen
        g.rt.Step();
        Seen top = look();
        ASSERT_NE(top.word, nullptr);
        for (const engine::ui::TextRun& run : top.word->runs) {
            EXPECT_GE(run.position.x, 0.f);
            EXPECT_LE(run.position.x + run.width, 540.f);
        }
    }

    g.rt.RunFrames(12);  // 0.4 s in: at rest, tilted the other way
    Seen resting = look();
    ASSERT_NE(resting.word, nullptr);
    EXPECT_NEAR(resting.word->rotation, -5.f, 0.5f);
    EXPECT_NE(resting.word->runs[0].pixelSize, poppingSize);
    EXPECT_NEAR(resting.word->runs[0].pixelSize, 70.f, 1.f);  // 140 units at half scale
}

namespace {

// Where an object's meshes fall on screen: the viewport box of every corner of their bounds.
engine::ui::Rect MeshesOnScreen(engine::Runtime& rt, engine::Transform* root) {
    engine::Camera* camera = engine::Camera::Main();
    EXPECT_TRUE(root && camera);
    if (!root || !camera) return {};
    const float aspect = float(rt.GetInput().ScreenWidth()) / float(rt.GetInput().ScreenHeight());
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<engine::Transform*> todo{root};
    while (!todo.empty()) {
        engine::Transform* t = todo.back();
        todo.pop_back();
        for (engine::Transform* c : t->Children()) todo.push_back(c);
        auto* filter = t->Owner().GetComponent<engine::MeshFilter>();
        if (!filter || !filter->SharedMesh() || !t->Owner().ActiveInHierarchy()) continue;
        const engine::Bounds& b = filter->SharedMesh()->GetBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local = b.center + b.extents * glm::vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const glm::vec3 v = camera->WorldToViewportPoint(glm::vec3(t->LocalToWorldMatrix() * glm::vec4(local, 1.f)), aspect);
            EXPECT_GT(v.z, 0.f);
            lo = glm::min(lo, glm::vec2(v));
            hi = glm::max(hi, glm::vec2(v));
        }
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

engine::ui::Rect KnifeOnScreen(engine::Runtime& rt) {
    auto* knife = rt.FindObjectOfType<KnifeController>();
    EXPECT_TRUE(knife && knife->m_knifeModel);
    return knife && knife->m_knifeModel ? MeshesOnScreen(rt, knife->m_knifeModel.Get()) : engine::ui::Rect{};
}

}  // namespace

// The heating shot frames the knife for the window: tip and handle stay in view on the tallest
// phones, and a landscape window shows the blade large instead of a sliver in the middle.
TEST(GameUi, TheHeatingShotFitsTheKnifeToTheWindow) {
    struct Case {
        glm::ivec2 size;
        float minWidthShare;  // of the screen's width the knife spans at least
    } cases[] = {{{540, 960}, 0.7f}, {{1080, 2400}, 0.7f}, {{720, 1600}, 0.7f}, {{1280, 720}, 0.45f}, {{2560, 1080}, 0.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
        Game g(c.size);
        ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
        g.rt.RunFrames(30);
        const engine::ui::Rect knife = KnifeOnScreen(g.rt);
        EXPECT_GE(knife.x, 0.f) << "the tip is cut off";
        EXPECT_LE(knife.x + knife.width, 1.f) << "the handle is cut off";
        EXPECT_GE(knife.y, 0.f);
        EXPECT_LE(knife.y + knife.height, 1.f);
        EXPECT_GE(knife.width, c.minWidthShare) << "the knife is small in the window";
    }
}

// Level one explains the game; later levels go round the other tips and never repeat the first.
TEST(GameUi, TheStartCardsTipChangesWithTheLevel) {
    struct Case {
        int level;
        size_t count, tip;
    } cases[] = {{0, 5, 0}, {1, 5, 1}, {4, 5, 4}, {5, 5, 1}, {8, 5, 4}, {9, 5, 1}, {3, 1, 0}, {-1, 5, 0}, {7, 2, 1}};
    for (const Case& c : cases) EXPECT_EQ(LevelTipCard::TipIndex(c.level, c.count), c.tip) << c.level << " of " << c.count;

    testsupport::PlainLevelLoop plain;  // with the progression on, the upgrades stand where the card does
    Game g;
    ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
    g.rt.RunFrames(5);
    auto* card = g.rt.FindObjectOfType<LevelTipCard>();
    ASSERT_NE(card, nullptr);
    ASSERT_GT(card->m_tips.size(), 2u);
    EXPECT_EQ(card->m_title->GetText(), card->m_tips[0].title);
    const std::string first = card->m_text->GetText();
    const auto played = g.bot.PlayLevel();
    ASSERT_TRUE(played && played->complete) << "the bot did not clear level one";
    ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 3000));
    g.rt.RunFrames(5);
    card = g.rt.FindObjectOfType<LevelTipCard>();
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->m_text->GetText(), first) << "the same card on every level";
}

namespace {

// The screen rectangle, in pixels, of the active object of that name on the current screen.
std::optional<engine::ui::Rect> RectOnScreen(const std::string& name) {
    OVUserInterface::Screen* s = OVUserInterface::ScreenManager::Instance()->GetCurrentScreen();
    if (!s) return std::nullopt;
    for (engine::ui::RectTransform* r : s->Owner().GetComponentsInChildren<engine::ui::RectTransform>())
        if (r->Owner().Name() == name) return r->ScreenRect();
    return std::nullopt;
}

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1.f && h > 1.f;
}

engine::ui::Rect InPixels(const engine::ui::Rect& viewport, glm::ivec2 size) {
    return {viewport.x * size.x, viewport.y * size.y, viewport.width * size.x, viewport.height * size.y};
}

// The named parts of a screen, which may not overlap one another nor the knife, and stay on screen.
void ExpectApart(const std::vector<std::string>& names, const engine::ui::Rect& knife, glm::ivec2 size) {
    std::vector<std::pair<std::string, engine::ui::Rect>> parts;
    for (const std::string& name : names) {
        std::optional<engine::ui::Rect> r = RectOnScreen(name);
        if (!r) {
            ADD_FAILURE() << name << " is not on the screen";
            continue;
        }
        EXPECT_FALSE(Overlap(*r, knife)) << name << " covers the knife";
        EXPECT_TRUE(r->x >= -1.f && r->y >= -1.f && r->x + r->width <= size.x + 1.f && r->y + r->height <= size.y + 1.f)
            << name << " runs off the screen";
        for (const auto& [other, o] : parts) EXPECT_FALSE(Overlap(*r, o)) << name << " overlaps " << other;
        parts.emplace_back(name, *r);
    }
}

}  // namespace

// The level-complete card, its title and its button leave the knife standing in the stump in view:
// nothing of them lies over the upper half of the knife's box on screen (the handle and the guard;
// the lower half goes down into the stump), on phones tall and short and in landscape.
TEST(GameUi, TheLevelCompleteScreenLeavesTheStuckKnifeInView) {
    for (glm::ivec2 size : {glm::ivec2{540, 960}, glm::ivec2{1080, 2400}, glm::ivec2{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Game g(size);
        ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
        ASSERT_TRUE(g.bot.TapButton("PLAY Button"));
        ASSERT_TRUE(g.bot.WaitForScreen("GameScreen", 300));
        g.bot.Heat();
        ASSERT_TRUE(g.bot.TapButton("GO! Button"));
        ASSERT_TRUE(g.bot.WaitForScreen("LevelCompleteScreen", 3000)) << "the bot did not clear level one";
        g.rt.RunFrames(150);  // the card has faded in
        const engine::ui::Rect v = KnifeOnScreen(g.rt);
        // Screen pixels, y up; the upper half of the knife's box.
        const engine::ui::Rect upper{v.x * size.x, (v.y + v.height * 0.5f) * size.y, v.width * size.x, v.height * 0.5f * size.y};
        ASSERT_GT(upper.width * upper.height, 0.f);
        int cards = 0;
        for (const engine::ui::CanvasDrawList& list : engine::ui::CollectDrawList(g.rt))
            for (const engine::ui::DrawCommand& cmd : list.commands) {
                const std::string& name = cmd.graphic->Owner().Name();
                if (name != "Face" && name != "Ribbon") continue;  // the card, the NEXT button and the title's band
                ++cards;
                const engine::ui::Rect& r = cmd.screenRect;
                const float w = std::min(r.x + r.width, upper.x + upper.width) - std::max(r.x, upper.x);
                const float h = std::min(r.y + r.height, upper.y + upper.height) - std::max(r.y, upper.y);
                EXPECT_FALSE(w > 1.f && h > 1.f) << cmd.graphic->Owner().GetTransform().Parent()->Owner().Name() << " covers the knife";
            }
        EXPECT_GE(cards, 3);
        // The coins above the card, what the level paid and the record's tag each keep a place of their own.
        ASSERT_TRUE(RectOnScreen("NewBest")) << "a first clear is a new best";
        ExpectApart({"Ribbon", "CoinWidget", "CoinsPaid", "NewBest"}, {}, size);
    }
}


// A first look at the start screen and at the heating HUD, on tall and short phones and in
// landscape: every part in a place of its own, the knife in view between them, the logo large, the
// heat meter clear of the torch under the finger.
TEST(GameUi, TheStartScreenAndTheHeatingHudLeaveTheKnifeInViewAtEverySize) {
    std::vector<std::string> start = {"Logo", "CoinWidget", "Settings Button", "LevelPlate", "ExperienceWidget", "KNIFE SHOP Button",
                                      "PLAY Button"};
    for (const char* type : KnifeUpgrades::PLAYABLE) start.push_back(std::string("UpgradeButton ") + type);
    start.push_back("HintArrow");  // over the one tile the bank can pay
    const std::vector<std::string> hud = {"LevelBadge", "CoinWidget", "HeatPanel", "Hint", "GO! Button"};
    for (glm::ivec2 size : {glm::ivec2{540, 960}, glm::ivec2{1080, 1920}, glm::ivec2{1080, 2400}, glm::ivec2{1280, 720}, glm::ivec2{480, 640},
                            glm::ivec2{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Game g(size);
        ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
        OVGameplay::SimpleBank::Instance()->OverrideMoney(70);  // the shop shows once there are coins
        g.rt.RunFrames(30);
        const engine::ui::Rect knife = InPixels(KnifeOnScreen(g.rt), size);
        ASSERT_GT(knife.width * knife.height, 0.f);
        ExpectApart(start, knife, size);
        const std::optional<engine::ui::Rect> logo = RectOnScreen("Logo");
        ASSERT_TRUE(logo);
        const float unit = std::min(size.x / 1080.f, size.y / 1920.f);  // screen pixels per layout unit
        EXPECT_GE(logo->height / unit, 230.f) << "the logo is small";

        ASSERT_TRUE(g.bot.TapButton("PLAY Button"));
        ASSERT_TRUE(g.bot.WaitForScreen("GameScreen", 300));
        g.rt.RunFrames(10);
        ExpectApart(hud, knife, size);
        // The label reads on the meter's panel, and the torch stays clear of both with the
        // finger on the blade's heel, middle or tip.
        const std::optional<engine::ui::Rect> panel = RectOnScreen("HeatPanel"), label = RectOnScreen("HeatLabel");
        ASSERT_TRUE(panel && label);
        EXPECT_TRUE(label->x >= panel->x && label->x + label->width <= panel->x + panel->width && label->y >= panel->y &&
                    label->y + label->height <= panel->y + panel->height)
            << "the label is off its panel";
        auto* torch = g.rt.FindObjectOfType<BlowTorchController>();
        ASSERT_NE(torch, nullptr);
        for (float along : {0.2f, 0.5f, 0.8f}) {
            const glm::vec2 finger{knife.x + knife.width * along, knife.y + knife.height * 0.5f};
            g.rt.GetInput().PointerDown(0, finger);
            g.rt.RunFrames(20);
            EXPECT_FALSE(Overlap(InPixels(MeshesOnScreen(g.rt, &torch->GetTransform()), size), *panel)) << "the torch at " << along;
            g.rt.GetInput().PointerUp(0, finger);
            g.rt.Step();
        }
    }
}

// The shop stays out of a first start, where nothing can be bought, and comes with the first coins
// or the second level; a price the bank cannot pay is dimmed and its tile takes no press.
TEST(GameUi, TheShopShowsOnceThereAreCoinsAndDimsWhatTheBankCannotPay) {
    struct Case {
        int level;
        int64_t money;
        bool shown;
    } cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}, {12, 0, true}, {0, -5, false}};
    for (const Case& c : cases) EXPECT_EQ(ShopReveal::IsShown(c.level, c.money), c.shown) << c.level << ", " << c.money;

    Game g;
    ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
    g.rt.RunFrames(5);
    ASSERT_EQ(OVGameplay::SimpleBank::Instance()->Money(), 0);
    EXPECT_EQ(FindActive(g.rt, "KNIFE SHOP Button"), nullptr) << "the shop on a first start";
    EXPECT_TRUE(g.rt.FindObjectsOfType<OVGameplay::UpgradeButton>().empty()) << "upgrade tiles on a first start";

    const int64_t torchCost = OVGameplay::UpgradeManager::Instance()->GetCost(KnifeUpgrades::TORCH_POWER);
    const int64_t steadyCost = OVGameplay::UpgradeManager::Instance()->GetCost(KnifeUpgrades::STEADY_FLAME);
    ASSERT_LT(torchCost, steadyCost);
    OVGameplay::SimpleBank::Instance()->OverrideMoney(torchCost);
    g.rt.RunFrames(2);
    EXPECT_NE(FindActive(g.rt, "KNIFE SHOP Button"), nullptr);
    auto tile = [&](const char* type) {
        SceneObject* o = FindActive(g.rt, std::string("UpgradeButton ") + type);
        EXPECT_NE(o, nullptr) << type;
        return o;
    };
    auto costAlpha = [](SceneObject* o) { return o->GetTransform().Find("CostWell/Cost")->Owner().GetComponent<engine::ui::Text>()->m_color.a; };
    SceneObject* affordable = tile(KnifeUpgrades::TORCH_POWER);
    SceneObject* dear = tile(KnifeUpgrades::STEADY_FLAME);
    ASSERT_TRUE(affordable && dear);
    EXPECT_TRUE(affordable->GetComponent<engine::ui::Button>()->m_interactable);
    EXPECT_FALSE(dear->GetComponent<engine::ui::Button>()->m_interactable);
    EXPECT_FLOAT_EQ(costAlpha(affordable), 1.f);
    EXPECT_LT(costAlpha(dear), 0.6f) << "an unaffordable price looks like one the bank can pay";

    // Bought: the bank is empty again, yet the shop stays (there is something to come back for).
    g.Tap(affordable);
    EXPECT_EQ(OVGameplay::SimpleBank::Instance()->Money(), 0);
    EXPECT_EQ(OVGameplay::UpgradeManager::Instance()->GetLevel(KnifeUpgrades::TORCH_POWER), 1);
    EXPECT_LT(costAlpha(affordable), 0.6f);
}

// With the progression off the how-to card stands where the shop would, as clear of the knife.
TEST(GameUi, WithoutTheProgressionTheHowToCardLeavesTheKnifeInView) {
    testsupport::PlainLevelLoop plain;
    for (glm::ivec2 size : {glm::ivec2{540, 960}, glm::ivec2{1080, 2400}, glm::ivec2{1280, 720}, glm::ivec2{480, 640}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Game g(size);
        ASSERT_TRUE(g.bot.WaitForScreen("StartScreen", 300));
        g.rt.RunFrames(10);
        ExpectApart({"Logo", "Settings Button", "LevelPlate", "HowTo", "PLAY Button"}, InPixels(KnifeOnScreen(g.rt), size), size);
    }
}
