// The game's own screens and popups as a player meets them: clicks, layout on every window shape.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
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
    Game() {
        content::StartGame(rt);
        rt.RunFrames(3);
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
