#include "game/knife/KnifeReport.h"

#include <algorithm>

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
        r.travel = distance > 0.f && !knife->m_burnt ? std::clamp(knife->m_stopDistance / distance, 0.f, 1.f) : 0.f;
        r.travelled = distance > 0.f ? std::clamp(knife->m_totalMovedDistZ / distance, 0.f, 1.f) : 0.f;
        r.burntKnife = knife->m_burnt;
        r.effectiveFill = knife->EffectiveFill();
    }
    return r;
}

KnifeReport KnifeReport::WithTrack(engine::Runtime& runtime) {
    KnifeReport r = Read(runtime);
    auto* knife = runtime.FindObjectOfType<KnifeController>();
    const float need = knife ? NeededFill(runtime, KnifeController::END_OF_LEVEL_TAG, knife->m_tipReach) : -1.f;
    // Without a finish line the level's own distance is the measure.
    r.toFinish = need > 0.f ? std::clamp(r.travelled / need, 0.f, 1.f) : r.travelled;
    return r;
}
