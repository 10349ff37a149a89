/*
 * Plays levels through the same pointer input a player would use, stepping the runtime frame by
 * frame. PlayLevel runs the sequence: wait for the start screen, tap play, sweep the pointer in
 * Heat, tap go, wait for an end screen, read the knife and tap onward. A step that fails ends the
 * level with no result. Skill sets how long and how widely the pointer sweeps, and the helpers add
 * the frames they step to one shared counter that PlayLevel resets.
 */
#include "game/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/GameProgressManager.h"
#include "framework/ui/ScreenManager.h"
#include "game/GameScreens.h"
#include "game/GameStateManager.h"
#include "game/KnifeReport.h"

namespace {

constexpr int BOT_POINTER = 0;

// A name not listed here never matches, so waiting for it uses up all its frames. A new screen
// needs its own line.
bool IsScreen(const OVUserInterface::Screen* screen, const std::string& name) {
    if (!screen) return false;
    if (name == "StartScreen") return dynamic_cast<const StartScreen*>(screen) != nullptr;
    if (name == "GameScreen") return dynamic_cast<const GameScreen*>(screen) != nullptr;
    if (name == "LevelCompleteScreen") return dynamic_cast<const LevelCompleteScreen*>(screen) != nullptr;
    if (name == "GameOverScreen") return dynamic_cast<const GameOverScreen*>(screen) != nullptr;
    return false;
}

OVUserInterface::Screen* CurrentScreen() {
    auto* screens = OVUserInterface::ScreenManager::InstanceIfExists();
    return screens ? screens->GetCurrentScreen() : nullptr;
}

// Depth first, starting with the root itself; among objects of the same name the first in child
// order wins, active or not.
engine::SceneObject* FindChild(engine::SceneObject& root, const std::string& name) {
    if (root.Name() == name) return &root;
    for (engine::Transform* c : root.GetTransform().Children())
        if (auto* found = FindChild(c->Owner(), name)) return found;
    return nullptr;
}

}  // namespace

// The clamp keeps BladePoint on the screen and HeatSeconds between 1.2 and 3.6.
AutoplayBot::AutoplayBot(engine::Runtime& runtime, float skill, uint32_t seed)
    : m_runtime(runtime), m_skill(std::clamp(skill, 0.f, 1.f)), m_seed(seed) {}

// Checks before stepping, so a screen already shown costs no frames. The check after the loop
// catches one that appears in the last step.
bool AutoplayBot::WaitForScreen(const std::string& screen, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (IsScreen(CurrentScreen(), screen)) return true;
        m_runtime.Step();
        ++m_framesThisLevel;
        if (m_runtime.QuitRequested()) return false;
    }
    return IsScreen(CurrentScreen(), screen);
}

// True means the tap was sent, not that the button reacted; PlayLevel learns that from the screen
// that follows. Press and release get a frame each so the UI sees both.
bool AutoplayBot::TapButton(const std::string& name) {
    OVUserInterface::Screen* screen = CurrentScreen();
    if (!screen) return false;
    engine::SceneObject* button = FindChild(screen->Owner(), name);
    if (!button) return false;
    auto* rect = button->GetComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    engine::ui::Rect r = rect->ScreenRect();
    glm::vec2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    auto& input = m_runtime.GetInput();
    input.PointerDown(BOT_POINTER, centre);
    m_runtime.Step();
    input.PointerUp(BOT_POINTER, centre);
    m_runtime.Step();
    m_framesThisLevel += 2;
    return true;
}

float AutoplayBot::HeatSeconds() const {
    // Low skill heats briefly (short travel) or lingers far too long (burns); high skill heats
    // long enough while sweeping.
    return 1.2f + 2.4f * m_skill;
}

glm::vec2 AutoplayBot::BladePoint(float t) const {
    auto& input = m_runtime.GetInput();
    float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
    // A good player sweeps end to end and up and down; a poor one barely moves.
    float reach = 0.05f + 0.3f * m_skill;
    float x = 0.5f + reach * std::sin(t * 5.f);
    float y = 0.55f + reach * 0.5f * std::sin(t * 2.3f);
    return {x * w, y * h};
}

void AutoplayBot::Heat() {
    auto& input = m_runtime.GetInput();
    float seconds = HeatSeconds();
    // Seeding per level gives a level the same jitter however many numbers earlier levels drew.
    engine::Random::InitState(m_seed + static_cast<uint32_t>(OVGameplay::GameProgressManager::CurrentLevel()));
    float t = 0.f;
    input.PointerDown(BOT_POINTER, BladePoint(t));
    m_runtime.Step();
    ++m_framesThisLevel;
    // Time advances by the fixed frame step, not the clock, so the step must be above 0 for the
    // loop to end.
    const float dt = m_runtime.Options().frameStep;
    while (t < seconds) {
        t += dt;
        // Low skill pauses in one spot now and then (the torch heats up and burns there).
        bool linger = m_skill < 0.5f && std::fmod(t, 1.f) < 0.6f * (1.f - m_skill);
        if (!linger) input.PointerMove(BOT_POINTER, BladePoint(t) + glm::vec2(engine::Random::Range(-2.f, 2.f), 0.f));
        m_runtime.Step();
        ++m_framesThisLevel;
    }
    input.PointerUp(BOT_POINTER, BladePoint(t));
    m_runtime.Step();
    ++m_framesThisLevel;
}

// maxFrames limits each wait separately, not the whole level.
std::optional<LevelResult> AutoplayBot::PlayLevel(int64_t maxFrames) {
    m_framesThisLevel = 0;
    if (!WaitForScreen("StartScreen", maxFrames)) return std::nullopt;
    LevelResult result;
    // Read before play begins, so the result names the level being attempted; a current level of 0
    // is reported as 1.
    result.level = OVGameplay::GameProgressManager::CurrentLevel() + 1;
    if (!TapButton("PLAY Button")) return std::nullopt;
    if (!WaitForScreen("GameScreen", maxFrames)) return std::nullopt;
    Heat();
    if (!TapButton("GO! Button")) return std::nullopt;
    for (int64_t i = 0; i < maxFrames; ++i) {
        OVUserInterface::Screen* s = CurrentScreen();
        if (IsScreen(s, "LevelCompleteScreen") || IsScreen(s, "GameOverScreen")) break;
        m_runtime.Step();
        ++m_framesThisLevel;
    }
    // The loop also ends when its frames run out, so the screen is looked at again: neither end
    // screen means no result.
    OVUserInterface::Screen* end = CurrentScreen();
    if (IsScreen(end, "LevelCompleteScreen"))
        result.complete = true;
    else if (!IsScreen(end, "GameOverScreen"))
        return std::nullopt;
    // Read before the button tap below moves the game on.
    KnifeReport report = KnifeReport::Read(m_runtime);
    result.fill = report.fill;
    result.burnt = report.burnt;
    result.travel = report.travel;
    // Let the end screen settle, as a player would look at it before pressing on.
    for (int i = 0; i < 30; ++i) m_runtime.Step();
    m_framesThisLevel += 30;
    if (!TapButton(result.complete ? "NEXT Button" : "TRY AGAIN Button")) return std::nullopt;
    result.frames = m_framesThisLevel;
    return result;
}
