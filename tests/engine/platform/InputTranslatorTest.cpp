// SDL events into the runtime's pointers, keys and application state, fed as synthetic events.
#include <gtest/gtest.h>

#include <csignal>

#include <SDL.h>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/platform/InputTranslator.h"
#include "engine/platform/QuitSignals.h"

using namespace engine;

namespace {

// SDL_Event is a union, and motion and button events keep their coordinates in different members,
// so the type decides which member is filled. The zeroed event leaves every field not set here at
// 0.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = button;
    }
    return e;
}

// Touch coordinates are fractions of the window from 0 to 1 with y growing downwards, not window
// units as in Mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

struct AppEvents : Component {
    // One list for all callbacks, so a test can check their order and number as well as their
    // presence.
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

struct InputFixture : ::testing::Test {
    Runtime rt;
    InputTranslator tr;
    // Window size first, drawable size second: both axes scale by 2, so one mouse unit covers two
    // pixels.
    void SetUp() override { tr.SetSizes({540, 960}, {1080, 1920}); }  // a high-DPI window
    // Tests call rt.Step() before reading pointers or keys, while pause and quit can be checked
    // straight after this call.
    void Feed(const SDL_Event& e) { tr.Handle(e, rt); }
};

}  // namespace

TEST_F(InputFixture, MouseIsPointerZeroInDrawablePixelsFromTheBottomLeft) {
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    rt.Step();
    const Pointer* p = rt.GetInput().FindPointer(InputTranslator::MOUSE_POINTER);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->phase, PointerPhase::Began);
    EXPECT_FLOAT_EQ(p->position.x, 21.f);          // (10 + 0.5) * 2
    EXPECT_FLOAT_EQ(p->position.y, 1920.f - 41.f);  // flipped, (20 + 0.5) * 2
    Feed(Mouse(SDL_MOUSEMOTION, 100, 20));
    rt.Step();
    EXPECT_EQ(rt.GetInput().FindPointer(0)->phase, PointerPhase::Moved);
    Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 20));
    rt.Step();
    EXPECT_EQ(rt.GetInput().FindPointer(0)->phase, PointerPhase::Ended);
    // An ended pointer stays readable for one frame; this second step removes it.
    rt.Step();
    EXPECT_EQ(rt.GetInput().PointerCount(), 0);
}

TEST_F(InputFixture, MotionWithoutAPressAndOtherButtonsAreNoPointer) {
    Feed(Mouse(SDL_MOUSEMOTION, 5, 5));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT));
    // If this copy counted, one finger would show up as two pointers.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));  // SDL's copy of a touch
    rt.Step();
    EXPECT_EQ(rt.GetInput().PointerCount(), 0);
}

TEST_F(InputFixture, FingersGetTheLowestFreeIdFromOneAndKeepItUntilLifted) {
    Feed(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
    // SDL's ids are arbitrary, so 9001 becomes 1 and 42 becomes 2 by order of arrival, with 0 kept
    // for the mouse.
    Feed(Finger(SDL_FINGERDOWN, 42, 0.5f, 1.f));
    rt.Step();
    const Pointer* first = rt.GetInput().FindPointer(1);
    const Pointer* second = rt.GetInput().FindPointer(2);
    ASSERT_TRUE(first && second);
    // x is 0.25 * 1080 = 270 and y is (1 - 0.25) * 1920 = 1440; no half pixel is added as it is
    // for the mouse.
    EXPECT_EQ(first->position, glm::vec2(270.f, 1440.f));
    EXPECT_EQ(second->position, glm::vec2(540.f, 0.f));
    EXPECT_EQ(rt.GetInput().FindPointer(0), nullptr);

    Feed(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f));
    Feed(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
    rt.Step();
    EXPECT_EQ(rt.GetInput().FindPointer(1)->phase, PointerPhase::Ended);
    EXPECT_EQ(rt.GetInput().FindPointer(2)->phase, PointerPhase::Moved);
    // Finger 42 still holds id 2, so the newcomer must take 1 and not shift the other.
    Feed(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));  // id 1 is free again
    rt.Step();
    ASSERT_NE(rt.GetInput().FindPointer(1), nullptr);
    EXPECT_EQ(rt.GetInput().FindPointer(1)->phase, PointerPhase::Began);
    EXPECT_EQ(rt.GetInput().PointerCount(), 2);
}

TEST_F(InputFixture, EscapeAndBackKeysAndNoRepeats) {
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
    std::vector<Key> pressed;
    // Set after the first two keys, so the list holds F3 alone; the repeat event adds no second
    // entry.
    tr.m_onKeyDown = [&](Key k) { pressed.push_back(k); };
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_F3));
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_F3, 1));
    rt.Step();
    EXPECT_TRUE(rt.GetInput().GetKeyDown(Key::Escape));
    EXPECT_TRUE(rt.GetInput().GetKeyDown(Key::Back));
    EXPECT_EQ(pressed, std::vector<Key>{Key::F3});
    Feed(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    rt.Step();
    EXPECT_FALSE(rt.GetInput().GetKey(Key::Escape));
    // Back was never released, so it stays held across frames.
    EXPECT_TRUE(rt.GetInput().GetKey(Key::Back));
}

TEST_F(InputFixture, FocusAndMinimisePauseAndResumeCloseQuitsOnce) {
    auto* app = rt.CreateObject("app")->AddComponent<AppEvents>();
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    rt.Step();
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The pause takes effect inside Feed, before any step.
    EXPECT_TRUE(rt.IsPaused());
    rt.Step();
    // The held pointer is let go, so nothing stays pressed while away; cancelled, so it clicks nothing.
    EXPECT_EQ(rt.GetInput().FindPointer(0)->phase, PointerPhase::Canceled);
    Feed(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // already paused: no second call
    // One restore ends a pause that two events asked for, so pausing is a state and not a count.
    Feed(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(rt.IsPaused());
    Feed(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Closing the last window gives both a close event and SDL_QUIT, yet the component must hear
    // of it once.
    Feed(quit);
    EXPECT_TRUE(rt.QuitRequested());
    EXPECT_EQ(app->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
}

TEST(QuitSignals, TerminationSignalsOnlyRaiseTheFlag) {
    InstallQuitSignalHandlers();
    // Starts from a lowered flag, whatever was raised before.
    ClearQuitSignal();
    for (int sig : {SIGTERM, SIGINT}) {
        // raise() returns only after the handler has run, so the flag can be read on the next
        // line.
        std::raise(sig);  // the process survives: the handler only records it
        EXPECT_TRUE(QuitSignalPending()) << sig;
        ClearQuitSignal();
    }
    // Handlers belong to the whole process; the default ones go back so that later tests can be
    // interrupted as usual.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}
