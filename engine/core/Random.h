#pragma once
// The shared pseudo-random generator. Deterministic for a seed; not for cryptography.
#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static uint32_t NextUInt();
    // Half-open [min, max); an empty or inverted range yields min.
    static int Range(int minInclusive, int maxExclusive);
    // Closed [min, max].
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    static glm::vec3 InsideUnitSphere();
    static glm::vec3 OnUnitSphere();
};

}  // namespace engine
