// The game's own screens and popups as a player meets them: clicks, layout on every window shape.
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
#include "game/knife/AutoplayBot.h"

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
    const std::vector<std::string> presses = {"\u2699 Button", "Close Button", "PLAY Button", "GO! Button"};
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
        SceneObject* gear = FindActive(g.rt, "\u2699 Button");
        ASSERT_NE(gear, nullptr);
        g.Tap(gear);
        g.rt.RunFrames(30);
        ASSERT_EQ(OVCore::UI::PopUpBase::NumPopupsActive(), 1);
        expectOnScreen("settings");
        g.Tap(FindActive(g.rt, "Close Button"));
        g.rt.RunFrames(30);
        ASSERT_EQ(OVCore::UI::PopUpBase::NumPopupsActive(), 0);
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
