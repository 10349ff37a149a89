#pragma once
// The level-difficulty report a designer tunes levels with: per level the fill it needs, the fill a
// player of each skill reaches and how often that player wins, as a text table and a chart.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/image/ImageIO.h"

struct TuningRun {
    int level = 0;  // 1-based
    size_t skill = 0;  // index into the table's skills
    float effectiveFill = 0.f;
    bool complete = false;
};

struct LevelTuningRow {
    int level = 0;
    float needed = 0.f;              // effective fill at which the knife just reaches the end trigger
    std::vector<float> reached;      // mean effective fill per skill
    std::vector<float> winRate;      // per skill, 0..1
};

struct DifficultyTable {
    std::vector<float> skills;
    std::vector<LevelTuningRow> levels;

    // Levels in the order of `needed` (level, needed fill), each averaged over its runs.
    static DifficultyTable From(std::vector<float> skills, const std::vector<std::pair<int, float>>& needed,
                                const std::vector<TuningRun>& runs);
    std::string Text() const;
    // Levels across in two panels. Above, fill up (0 to the largest value shown, at least 1.2): the
    // needed fill in black, one line per skill from cool to warm colours, a dot per level whose size
    // is the win rate. Below, each skill's win rate (0 to 100 %) per level. The axes are labelled and
    // a key names the lines.
    engine::ImageData Chart(int width, int height) const;
    static glm::vec3 SkillColour(size_t index, size_t count);
};

// World z of the near face of the loaded level's trigger tagged `endTag` (its finish line); NaN when
// there is none.
float FinishLineZ(engine::Runtime& runtime, const char* endTag);

// The effective fill the loaded level needs: the fill whose travel (KnifeController::TravelDistance)
// takes the knife's front (`knifeReach` ahead of the model) from the start to the near face of the
// trigger tagged `endTag`, with the travel that cuts through tough material on the way use up. A way
// that ends within the level needs at most the configured MinFillThreshold; a longer one (the cuts
// eat the slack past the line) needs more, above 1 when no blade heats that well. Negative when the
// level has no such trigger.
float NeededFill(engine::Runtime& runtime, const char* endTag, float knifeReach);
