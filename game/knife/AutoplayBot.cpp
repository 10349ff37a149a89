#include "game/knife/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/ScreenReveal.h"
#include "game/knife/KnifeReport.h"

namespace {

constexpr int BOT_POINTER = 0;

bool IsScreen(const OVUserInterface::Screen* screen, const std::string& name) {
    if (!screen) return false;
    if (name == "StartScreen") return engine::ComponentCast<StartScreen>(screen) != nullptr;
    if (name == "GameScreen") return engine::ComponentCast<GameScreen>(screen) != nullptr;
    if (name == "LevelCompleteScreen") return engine::ComponentCast<LevelCompleteScreen>(screen) != nullptr;
    if (name == "GameOverScreen") return engine::ComponentCast<GameOverScreen>(screen) != nullptr;
    return false;
}

OVUserInterface::Screen* CurrentScreen() {
    auto* screens = OVUserInterface::ScreenManager::InstanceIfExists();
    return screens ? screens->GetCurrentScreen() : nullptr;
}

engine::SceneObject* FindChild(engine::SceneObject& root, const std::string& name) {
    if (root.Name() == name) return &root;
    for (engine::Transform* c : root.GetTransform().Children())
        if (auto* found = FindChild(c->Owner(), name)) return found;
    return nullptr;
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Runtime& runtime, float skill, uint32_t seed)
    : m_runtime(runtime), m_skill(std::clamp(skill, 0.f, 1.f)), m_seed(seed) {}

bool AutoplayBot::WaitForScreen(const std::string& screen, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (IsScreen(CurrentScreen(), screen)) return true;
        m_runtime.Step();
        ++m_framesThisLevel;
        if (m_runtime.QuitRequested()) return false;
    }
    return IsScreen(CurrentScreen(), screen);
}

bool AutoplayBot::TapButton(const std::string& name) {
    if (m_runtime.QuitRequested()) return false;
    OVUserInterface::Screen* screen = CurrentScreen();
    if (!screen) return false;
    // A screen that is still fading in takes no taps yet: wait for it, as a player would.
    for (int i = 0; i < 600; ++i) {
        auto* reveal = screen->GetComponent<ScreenReveal>();
        if (!reveal || reveal->Revealed()) break;
        m_runtime.Step();
        ++m_framesThisLevel;
    }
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

float AutoplayBot::Speed() const { return m_skill < 0.3f ? 32.f : 8.f + 6.f * m_skill; }

int AutoplayBot::Linger() const { return m_skill >= 0.6f ? 0 : static_cast<int>((0.6f - m_skill) * 80.f); }

void AutoplayBot::Heat() {
    // The torch follows the finger's drag, so the bot draws its sweep as drags: from the blade's
    // middle to a corner, then rows back and forth. A finger that would leave the play area is
    // lifted and put down again on the other side, as a player would.
    auto& input = m_runtime.GetInput();
    const float w = static_cast<float>(input.ScreenWidth()), h = static_cast<float>(input.ScreenHeight());
    const glm::vec2 lo(0.08f * w, 0.3f * h), hi(0.92f * w, 0.75f * h);
    engine::Random::InitState(m_seed + static_cast<uint32_t>(OVGameplay::GameProgressManager::CurrentLevel()));

    std::vector<glm::vec2> path{{-336.f, 0.f}, {0.f, -98.f}};
    int rows = static_cast<int>(std::lround(1.f + 4.f * m_skill));
    for (int row = 0; row < rows; ++row) {
        path.push_back({row % 2 ? -644.f : 644.f, 0.f});
        path.push_back({0.f, 42.f});
    }

    glm::vec2 finger(0.5f * w, 0.55f * h);
    auto step = [&] {
        if (m_runtime.QuitRequested()) return;  // the run is over: no more frames
        m_runtime.Step();
        ++m_framesThisLevel;
    };
    input.PointerDown(BOT_POINTER, finger);
    step();
    // A poor hand holds the flame still at first, then creeps in jumps with short rests, so the
    // flame stays hot and burns the steel along its way.
    const bool creep = m_skill < 0.3f;
    if (creep)
        for (int i = 0; i < 80; ++i) step();
    for (glm::vec2 segment : path) {
        float length = glm::length(segment);
        glm::vec2 dir = segment / length;
        for (float done = 0.f; done < length;) {
            float move = std::min(Speed(), length - done);
            glm::vec2 next = finger + dir * move;
            if (next.x < lo.x || next.x > hi.x || next.y < lo.y || next.y > hi.y) {
                input.PointerUp(BOT_POINTER, finger);
                step();
                finger.x = next.x < lo.x ? hi.x : next.x > hi.x ? lo.x : finger.x;
                finger.y = next.y < lo.y ? hi.y : next.y > hi.y ? lo.y : finger.y;
                input.PointerDown(BOT_POINTER, finger);
                step();
                continue;
            }
            finger = next;
            input.PointerMove(BOT_POINTER, finger + glm::vec2(0.f, engine::Random::Range(-0.5f, 0.5f)));
            step();
            done += move;
            if (creep)
                for (int i = 0; i < 6; ++i) step();
        }
        // A hesitant hand rests the flame at the end of each stroke; it heats up there and burns.
        for (int i = 0; i < Linger(); ++i) step();
    }
    input.PointerUp(BOT_POINTER, finger);
    step();
}

std::optional<LevelResult> AutoplayBot::PlayLevel(int64_t maxFrames) {
    m_framesThisLevel = 0;
    if (!WaitForScreen("StartScreen", maxFrames)) return std::nullopt;
    LevelResult result;
    result.level = static_cast<int64_t>(OVGameplay::GameProgressManager::CurrentLevel()) + 1;
    if (!TapButton("PLAY Button")) return std::nullopt;
    if (!WaitForScreen("GameScreen", maxFrames)) return std::nullopt;
    Heat();
    if (!TapButton("GO! Button")) return std::nullopt;
    for (int64_t i = 0; i < maxFrames; ++i) {
        OVUserInterface::Screen* s = CurrentScreen();
        if (IsScreen(s, "LevelCompleteScreen") || IsScreen(s, "GameOverScreen") || m_runtime.QuitRequested()) break;
        m_runtime.Step();
        ++m_framesThisLevel;
    }
    OVUserInterface::Screen* end = CurrentScreen();
    if (IsScreen(end, "LevelCompleteScreen"))
        result.complete = true;
    else if (!IsScreen(end, "GameOverScreen"))
        return std::nullopt;
    KnifeReport report = KnifeReport::Read(m_runtime);
    result.fill = report.fill;
    result.burnt = report.burnt;
    result.effectiveFill = report.effectiveFill;
    result.travel = report.travel;
    // Let the end screen settle, as a player would look at it before pressing on.
    m_runtime.RunFrames(30);
    m_framesThisLevel += 30;
    if (!TapButton(result.complete ? "NEXT Button" : "TRY AGAIN Button")) return std::nullopt;
    result.frames = m_framesThisLevel;
    return result;
}
