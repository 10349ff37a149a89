#include "game/knife/KnifeReport.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/knife/DifficultyReport.h"
#include "game/knife/KnifeController.h"

KnifeReport KnifeReport::Read(engine::Runtime& runtime) {
    KnifeReport r;
    if (auto* knife = runtime.FindObjectOfType<KnifeController>()) {
        r.fill = knife->m_filledAmount;
        r.burnt = knife->m_burntAmount;
        GameManager* gm = GameManager::InstanceIfExists();
        float distance = gm ? gm->GetLevelDistance() : 0.f;
        // A burnt knife is thrown and never travels.
        r.travel = distance > 0.f && !knife->m_burnt ? std::max(0.f, knife->m_stopDistance / distance) : 0.f;
        r.travelled = distance > 0.f ? std::clamp(knife->m_totalMovedDistZ / distance, 0.f, 1.f) : 0.f;
        r.burntKnife = knife->m_burnt;
        r.effectiveFill = knife->EffectiveFill();
    }
    return r;
}

KnifeReport KnifeReport::WithTrack(engine::Runtime& runtime) {
    KnifeReport r = Read(runtime);
    auto* knife = runtime.FindObjectOfType<KnifeController>();
    GameManager* gm = GameManager::InstanceIfExists();
    // The way the tip has to go to the line, in metres: what the player sees of the track, whatever
    // the cuts on it cost in travel. Without a finish line the level's own distance is the measure.
    const float line = knife && gm ? FinishLineZ(runtime, KnifeController::END_OF_LEVEL_TAG) : std::nanf("");
    const float way = std::isnan(line) ? 0.f : line - gm->StartPos().z - knife->m_tipReach;
    r.toFinish = way > 0.f ? std::clamp(knife->m_totalMovedDistZ / way, 0.f, 1.f) : r.travelled;
    return r;
}
