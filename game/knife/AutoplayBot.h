#pragma once
// A bot that plays the game through the same pointer path a player uses: it taps the screens'
// buttons where they are drawn and holds and drags a finger to heat the blade. Used by
// `emberblade autoplay` and by the end-to-end tests.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"

struct LevelResult {
    int64_t level = 0;        // 1-based, as the player sees it (one past the last int level too)
    float fill = 0.f;         // the knife's measured heat fill
    float burnt = 0.f;        // the knife's measured burnt amount
    float effectiveFill = 0.f;  // what decided the travel (the fill less the burn's weight)
    float travel = 0.f;       // fraction of the level distance the knife may travel
    bool complete = false;    // level complete, else game over
    int64_t frames = 0;       // frames from the start screen to the end screen's button
};

class AutoplayBot {
public:
    // skill 0..1: 0 holds the flame in one place until it burns, a low skill holds it still and scrubs
    // one line, a high one sweeps the whole blade; a higher skill never heats worse with the same seed.
    AutoplayBot(engine::Runtime& runtime, float skill, uint32_t seed);

    // Plays the level on screen now: waits for its start screen, starts, heats, ends the heating,
    // waits for the end screen and leaves it. Empty when the game did not get there in maxFrames.
    std::optional<LevelResult> PlayLevel(int64_t maxFrames = 20000);

    // Steps until the current screen is of type `screen` (a class name such as "StartScreen").
    bool WaitForScreen(const std::string& screen, int64_t maxFrames);
    // Taps the centre of the named button on the current screen, once the screen has faded in; false
    // when the button is not there.
    bool TapButton(const std::string& buttonObjectName);
    // Holds a finger on the screen and plays the torch over the blade, as the skill allows.
    void Heat();

    // How a hand of this skill heats the blade on one level; the seed and the level vary it. Lengths
    // are in metres of torch travel (a drag of one screen width moves the torch a fixed distance), so
    // the hand does the same in any window.
    struct Hand {
        float holdSeconds = 0.f;  // the flame held still where the finger goes down, before moving
        float length = 0.f;       // of each row along the blade
        int rows = 1;             // rows across the blade, spread over its height
        glm::vec2 offset{0.f};    // of the rows' centre from the blade's middle
        float speed = 0.f;        // metres a frame while moving
        float pauseSeconds = 0.f; // rest at the end of each row (the flame heats and spreads there)
    };
    // The hand of this bot's `attempt`-th heating (0 first); a fresh bot with the same seed heats
    // every level alike, so levels compare by what they need alone.
    Hand PlanHand(int64_t attempt) const;

private:
    engine::Runtime& m_runtime;
    float m_skill;
    uint32_t m_seed;
    int64_t m_framesThisLevel = 0;
    int64_t m_attempts = 0;
};
