/*
 * Scans the scene's resistant objects on each call, adding up travel costs but taking only the
 * strongest drag.
 */
#include "game/knife/CutResistance.h"

#include <algorithm>

float CutResistance::TravelCost(const engine::Runtime& runtime, float fromZ, float toZ) {
    float cost = 0.f;
    for (const CutResistance* r : runtime.FindObjectsOfType<CutResistance>()) {
        const float nearZ = r->NearZ();
        // Excluding fromZ charges a face once: steps 0 to 1 and 1 to 2 bill one at z 1 in the
        // first only.
        if (nearZ > fromZ && nearZ <= toZ) cost += std::max(0.f, r->m_travelCost);
    }
    return cost;
}

float CutResistance::SpeedFactor(const engine::Runtime& runtime, float tipZ) {
    float drag = 0.f;
    for (const CutResistance* r : runtime.FindObjectsOfType<CutResistance>())
        if (tipZ >= r->NearZ() && tipZ <= r->FarZ()) drag = std::max(drag, r->m_drag);
    // The cap leaves the knife at least a tenth of its speed.
    return 1.f - std::clamp(drag, 0.f, 0.9f);
}
