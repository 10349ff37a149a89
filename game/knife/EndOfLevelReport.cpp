/*
 * Fills an end screen's texts once, on creation. It reads the knife's report, counts a completed
 * level as the full way, updates the stored best and then writes title, message and stats. The
 * text builders are static and depend only on their arguments, while RecordBest touches the save
 * store.
 */
#include "game/knife/EndOfLevelReport.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "game/flow/ProjectSaveDataInterface.h"

namespace {

// Negative shares become 0, but nothing caps the top: 1.2 gives 120.
int Percent(float share) { return static_cast<int>(std::lround(std::max(0.f, share) * 100.f)); }

}  // namespace

std::string EndOfLevelReport::Title(const KnifeReport& report, bool complete) {
    return !complete && report.burntKnife ? "BURNT THROUGH!" : "";
}

std::string EndOfLevelReport::Message(const KnifeReport& report, bool complete) {
    // Completion is tested first, so a finished level gets this text even if the report says
    // burnt.
    if (complete) return "A clean strike. On to the next one!";
    if (report.burntKnife) return "Burnt through! Too long in one spot - keep the flame moving.";
    return fmt::format("Not hot enough - it stopped {}% of the way to the finish. Heat more of the blade.",
                       Percent(report.toFinish));
}

std::string EndOfLevelReport::Stats(const KnifeReport& report, bool complete, float best) {
    // A burnt blade's effective fill is next to nothing; what the player put in is its fill.
    const float heat = report.burntKnife ? report.fill : report.effectiveFill;
    return fmt::format("HEAT {}%   TRACK {}%   BEST {}%", Percent(heat), complete ? 100 : Percent(report.toFinish), Percent(best));
}

float EndOfLevelReport::RecordBest(int level, float share) {
    if (!OVCore::ServiceHub::HasCore()) return share;
    const std::string sub = std::to_string(level);
    // The level number is a sub-key, giving each level its own record; 0 is the default when none
    // is stored.
    const float best = Orvane::GetFloat(BucketKnifeRecords::KEY_BEST_TRACK_SHARE, 0.f, sub);
    if (share <= best) return best;
    Orvane::SetFloat(BucketKnifeRecords::KEY_BEST_TRACK_SHARE, share, sub);
    return share;
}

void EndOfLevelReport::OnCreate() {
    const KnifeReport report = KnifeReport::WithTrack(GetRuntime());
    const float share = m_complete ? 1.f : report.toFinish;
    // Recorded before the stats are written, so BEST already includes this result.
    const float best = RecordBest(OVGameplay::GameProgressManager::CurrentLevel(), share);
    if (engine::ui::Text* title = m_title.Get(); title && !Title(report, m_complete).empty()) title->SetText(Title(report, m_complete));
    if (engine::ui::Text* message = m_message.Get()) message->SetText(Message(report, m_complete));
    if (engine::ui::Text* stats = m_stats.Get()) stats->SetText(Stats(report, m_complete, best));
}
