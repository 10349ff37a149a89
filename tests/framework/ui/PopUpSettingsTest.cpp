/*
 * Assembles a settings pop-up in code, opens it by its prefab name and checks that toggles, stored
 * switches and visible rows agree. The Settings shell registers the template in its constructor,
 * before Open asks for it. The tests call the button handlers directly and then run a frame, after
 * which they read the animation states and the pop-up count.
 */
#include <gtest/gtest.h>

#include "framework/ui/PopUpSettings.h"
#include "tests/framework/ui/ShellTestKit.h"

using namespace shelltest;
using OVCore::UI::PopUpBase;
using OVUserInterface::PopUpSettings;

namespace {

// On and Off are the resting states shown on opening; the Slide states play after a press. At
// namespace scope the strings behind the list live as long as the list, whereas copying an
// initializer_list would not copy them.
const std::initializer_list<std::string> TOGGLE_STATES{"On", "Off", "SlideOn", "SlideOff"};

struct Settings : Shell {
    // The memory size is passed on to the shell and decides haptics support: 512 leaves the haptic
    // row hidden, 4096 shows it.
    explicit Settings(int memoryMB = 4096) : Shell(memoryMB) {
        runtime.RegisterTemplate(PopUpSettings::PREFAB_NAME, [](Runtime& rt) {
            SceneObject* o = rt.CreateObject("PopUpSettings");
            o->AddComponent<RectTransform>()->Stretch();
            auto* p = o->AddComponent<PopUpSettings>();
            auto child = [&](const char* name) { return rt.CreateObject(name, &o->GetTransform()); };
            p->m_soundToggle = Ref<OVCore::UI::UIAnimator>(AddAnimator(child("SoundToggle"), TOGGLE_STATES));
            SceneObject* row = child("HapticRow");
            p->m_hapticToggleGroup = Ref<SceneObject>(row);
            // A child of the row and not of the pop-up, so hiding the row takes the toggle with
            // it.
            p->m_hapticToggle = Ref<OVCore::UI::UIAnimator>(AddAnimator(rt.CreateObject("HapticToggle", &row->GetTransform()), TOGGLE_STATES));
            p->m_feedbackButton = Ref<SceneObject>(child("Feedback"));
            p->m_privacyPolicyButton = Ref<SceneObject>(child("Privacy"));
            return o;
        });
    }
    PopUpSettings* Open() {
        auto* p = PopUpBase::ShowPopUp<PopUpSettings>(PopUpSettings::PREFAB_NAME);
        runtime.Step();  // first frame
        runtime.Step();  // toggles reached their states
        return p;
    }
    static std::string State(OVCore::UI::UIAnimator* toggle) { return toggle->GetCurrentAnim(); }
};

}  // namespace

TEST(PopUpSettings, OpensShowingTheSwitchesWithoutSliding) {
    struct Case {
        bool sfx, haptics;
        int memoryMB;
        const char* soundState;
        bool rowShown;
    } cases[] = {
        {true, true, 4096, "On", true},
        {false, false, 4096, "Off", true},
        {true, true, 512, "On", false},  // a device too weak for haptics hides the row
    };
    for (const Case& c : cases) {
        Settings s(c.memoryMB);
        // Both switches are set before opening, because the pop-up chooses the toggles' first
        // states from them.
        s.audioManager.SetSFXEnabled(c.sfx);
        s.haptics->SetEnabled(c.haptics);
        PopUpSettings* p = s.Open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Settings::State(p->m_soundToggle.Get()), c.soundState);
        EXPECT_EQ(p->m_hapticToggleGroup->ActiveSelf(), c.rowShown);
        // With the row hidden, the toggle's state is of no interest and is not checked.
        if (c.rowShown) {
            EXPECT_EQ(Settings::State(p->m_hapticToggle.Get()), c.haptics ? "On" : "Off");
        }
        EXPECT_FALSE(p->m_feedbackButton->ActiveSelf());
        EXPECT_FALSE(p->m_privacyPolicyButton->ActiveSelf());
    }
}

TEST(PopUpSettings, TogglesSlideAndStoreTheSwitches) {
    Settings s;
    PopUpSettings* p = s.Open();
    ASSERT_TRUE(s.audioManager.SFXEnabled());
    p->OnSoundTogglePressed();
    s.runtime.Step();
    EXPECT_FALSE(s.audioManager.SFXEnabled());
    EXPECT_EQ(Settings::State(p->m_soundToggle.Get()), "SlideOff");
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(s.store.GetInt("SFX_ENABLED", -1), 0);
    p->OnSoundTogglePressed();
    s.runtime.Step();
    EXPECT_TRUE(s.audioManager.SFXEnabled());
    EXPECT_EQ(Settings::State(p->m_soundToggle.Get()), "SlideOn");
    EXPECT_EQ(s.store.GetInt("SFX_ENABLED", -1), 1);
    EXPECT_EQ(s.store.GetInt("MUSIC_ENABLED", -1), 1);  // written too, unchanged

    p->OnHapticTogglePressed();
    s.runtime.Step();
    EXPECT_FALSE(s.haptics->Enabled());
    EXPECT_EQ(Settings::State(p->m_hapticToggle.Get()), "SlideOff");
    // The fallback is true, so only a stored false passes.
    EXPECT_FALSE(s.store.GetBool("haptic_enabled", true));
}

TEST(PopUpSettings, EmailWithoutNetworkOpensTheInfoPopUpAndBackThenClosesNeither) {
    Settings s;
    PopUpSettings* p = s.Open();
    // The hook is static and is replaced just for this press; the next assignment makes the
    // network reachable for the later one.
    PopUpSettings::s_networkReachable = [] { return false; };
    p->OnEmailPressed();
    PopUpSettings::s_networkReachable = [] { return true; };
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 2);
    auto* info = s.runtime.FindObjectOfType<OVCore::UI::PopUpInfo>();
    ASSERT_NE(info, nullptr);
    // The info pop-up must come after the settings pop-up among its siblings.
    EXPECT_GT(info->GetTransform().SiblingIndex(), p->GetTransform().SiblingIndex());
    // Escape closes neither of the two open pop-ups, so the count stays at 2.
    s.PressKey(Key::Escape);
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 2);

    p->OnEmailPressed();  // with a connection: only a sound
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 2);
    p->OnClosePressed();
    s.runtime.Step();
    // Only the settings pop-up closes and the info pop-up stays, so the count goes from 2 to 1
    // after a frame.
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 1);
}

TEST(PopUpSettings, EscapesUrls) {
    // A space becomes %20 and not a plus, and a literal plus becomes %2B, so the two stay
    // distinct. The separators ?, = and & are escaped as well, which lets the text stand as a
    // single query value.
    EXPECT_EQ(PopUpSettings::MyEscapeURL("Hello World+1?a=b&c"), "Hello%20World%2B1%3Fa%3Db%26c");
    EXPECT_EQ(PopUpSettings::MyEscapeURL(""), "");
}
