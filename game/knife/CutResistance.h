#pragma once
// How hard an object is to cut through: metres of the knife's travel a cut uses up, and how much the
// knife slows while its tip is inside. Cardboard takes travel, foam drags; paper and wood cut free, so
// the knife's travel on a level of them is decided by the heat alone.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

class CutResistance : public engine::Component {
public:
    float m_travelCost = 0.f;  // metres of travel, charged once when the tip reaches the near face
    float m_drag = 0.f;        // 0..1: the knife moves at (1 - drag) of its speed while inside
    float m_halfDepth = 0.f;   // half the object's extent along z, in world metres

    float NearZ() const { return GetTransform().Position().z - m_halfDepth; }
    float FarZ() const { return GetTransform().Position().z + m_halfDepth; }

    // Travel charged by the tip moving from `fromZ` to `toZ` (world z): every resistant object whose
    // near face lies in (fromZ, toZ]. Halves of a cut start behind the tip and are never charged.
    static float TravelCost(const engine::Runtime& runtime, float fromZ, float toZ);
    // The speed factor for a tip at `tipZ`: the strongest drag of the objects it is inside.
    static float SpeedFactor(const engine::Runtime& runtime, float tipZ);
};
