/*
 * Numbers the game's phases and declares their conversion to text.
 */
#pragma once
#include <cstdint>

enum class GameStates : int32_t {
    NONE = 0,
    INTRO = 1,
    KNIFE_HEATING = 2,
    SUNSET = 3,
    FINISHED = 4,
    ALL = 5,
};

const char* GameStateName(GameStates state);
