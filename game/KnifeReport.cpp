/*
 * Reports the knife's heating as a fraction: 2 seconds held of 4 needed gives 0.5, capped at 1.
 */
#include "game/KnifeReport.h"

#include <algorithm>

#include "content/PlaceholderKnife.h"

KnifeReport KnifeReport::Read(engine::Runtime& runtime) {
    KnifeReport r;
    if (auto* knife = runtime.FindObjectOfType<content::PlaceholderKnife>()) {
        r.fill = std::min(1.f, knife->HeldSeconds() / knife->m_heatNeeded);
        r.travel = r.fill >= 1.f ? 1.f : r.fill;
    }
    return r;
}
