#pragma once
// Shuffles on the engine's shared random generator.
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace OVGameplay::ListExtensions {

// Sattolo's algorithm: every entry leaves its place and the result is one single cycle.
template <class T>
void Shuffle(std::vector<T>& list) {
    for (size_t i = list.size(); i-- > 1;) {
        const auto k = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i)));
        std::swap(list[k], list[i]);
    }
}

}  // namespace OVGameplay::ListExtensions
