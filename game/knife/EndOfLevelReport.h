#pragma once
// What an end screen says about the level just played: its title, how hot the blade was (the
// effective fill; for a burnt blade the heat put in), how far along the way to the finish line the
// knife got, why it failed (burnt through, or not hot enough), and the best share of that way the
// player has reached on this level, which it also records. Written when the
// screen is created, so the frame that puts the screen up never draws the template's texts.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/knife/KnifeReport.h"

class EndOfLevelReport : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_title;    // the heading, set when it differs from the template's
    engine::Ref<engine::ui::Text> m_message;  // why the level ended so
    engine::Ref<engine::ui::Text> m_stats;    // heat, track, best
    bool m_complete = false;                  // on the level-complete screen

    // The texts for a report; `best` is the record after this level counted. Title is empty when the
    // screen's own heading stands.
    static std::string Title(const KnifeReport& report, bool complete);
    static std::string Message(const KnifeReport& report, bool complete);
    static std::string Stats(const KnifeReport& report, bool complete, float best);
    // Records the share for the level (0-based) if it beats the stored one; returns the best. Without
    // the save store nothing is kept and the share itself is the best.
    static float RecordBest(int level, float share);

    void OnCreate() override;
};
