#include "game/knife/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/geometric.hpp>

#include "engine/core/ComponentTypes.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/ScreenReveal.h"
#include "game/knife/BlowTorchController.h"
#include "game/knife/KnifeReport.h"

namespace {

constexpr int BOT_POINTER = 0;
// The blade as the torch sees it, in metres: its length and its height.
constexpr float BLADE_LENGTH = 0.62f;
constexpr float BLADE_HEIGHT = 0.16f;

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

AutoplayBot::Hand AutoplayBot::PlanHand(int64_t attempt) const {
    // One draw per trait, each in 0..1, the same for every skill: a better hand with the same seed
    // differs only by its skill.
    std::mt19937 rng(m_seed * 2654435761u + static_cast<uint32_t>(attempt) * 40503u + 17u);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const float uHold = unit(rng), uLength = unit(rng), uX = unit(rng), uY = unit(rng), uSpeed = unit(rng),
                uPause = unit(rng), uRows = unit(rng);
    const float s = m_skill;
    // A practised hand is a steady one: from the middle skills up, each seed strays less from the plan.
    const float stray = std::clamp(2.f * (1.f - s), 0.1f, 1.f);
    Hand h;
    // Skill 0 holds on far past the burn; poor hands hold a while before they start to move.
    h.holdSeconds = s <= 0.f ? 4.5f : (1.f - s) * (0.6f + 1.4f * uHold);
    h.length = BLADE_LENGTH * std::clamp(0.2f + 0.75f * s + 0.25f * stray * (uLength - 0.5f), 0.05f, 1.f);
    // A third row takes a sure hand: past the middle skills the seed hardly decides how many rows.
    const float rowStray = std::min(1.f, 4.f * (1.f - s) * (1.f - s));
    h.rows = 1 + static_cast<int>(std::floor(std::clamp(s * 2.4f + 0.8f * rowStray * (uRows - 0.5f), 0.f, 2.f)));
    // A careless hand works off-centre, partly beside the blade.
    h.offset = glm::vec2((uX - 0.5f) * 0.3f, (uY - 0.5f) * 0.08f) * (1.f - s);
    h.speed = (0.004f + 0.008f * s) * (0.75f + 0.5f * uSpeed);
    h.pauseSeconds = (1.f - s) * 0.8f * uPause;
    return h;
}

void AutoplayBot::Heat() {
    // The torch follows the finger's drag, so the bot draws its hand's path as drags. A finger that
    // would leave the screen is lifted and put down again on the other side, as a player would.
    auto& input = m_runtime.GetInput();
    const float w = static_cast<float>(std::max(1, input.ScreenWidth())), h = static_cast<float>(std::max(1, input.ScreenHeight()));
    const GameplayConfig* config = GameplayConfig::Instance();
    const float metresPerWidth = (config ? config->BlowtorchSensitivity : 30.f) * BlowTorchController::SENSITIVITY_FRAME;
    const float pixelsPerMetre = w / std::max(metresPerWidth, 1e-6f);
    const glm::vec2 lo(0.06f * w, 0.3f * h), hi(0.94f * w, 0.75f * h);
    const Hand hand = PlanHand(m_attempts++);

    glm::vec2 finger(0.5f * w, 0.55f * h);
    auto step = [&] {
        if (m_runtime.QuitRequested()) return;  // the run is over: no more frames
        m_runtime.Step();
        ++m_framesThisLevel;
    };
    auto rest = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) step();
    };
    glm::vec2 torch(0.f);  // where the bot means the torch to be, from where it starts
    auto moveTo = [&](glm::vec2 target) {
        for (;;) {
            const glm::vec2 left = target - torch;
            const float distance = glm::length(left);
            if (distance < 1e-5f) return;
            const glm::vec2 move = left * (std::min(hand.speed, distance) / distance);
            // Torch x runs along the blade, y up it; a drag up the screen is a smaller pixel y.
            const glm::vec2 next = finger + glm::vec2(move.x, -move.y) * pixelsPerMetre;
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
            torch += move;
            input.PointerMove(BOT_POINTER, finger);
            step();
        }
    };

    input.PointerDown(BOT_POINTER, finger);
    step();
    rest(hand.holdSeconds);
    // Skill 0 only ever holds: a cool flame passed over scorched steel would hide the burn.
    const int rows = m_skill > 0.f ? hand.rows : 0;
    // Rows back and forth, from the bottom row up, starting at the row's near end.
    const float rowGap = hand.rows > 1 ? BLADE_HEIGHT / static_cast<float>(hand.rows) : 0.f;
    for (int row = 0; row < rows; ++row) {
        const float y = hand.offset.y + (static_cast<float>(row) - 0.5f * static_cast<float>(hand.rows - 1)) * rowGap;
        const float dir = row % 2 ? -1.f : 1.f;
        if (row == 0) moveTo({hand.offset.x - dir * hand.length * 0.5f, y});
        else moveTo({torch.x, y});
        moveTo({hand.offset.x + dir * hand.length * 0.5f, y});
        rest(hand.pauseSeconds);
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
