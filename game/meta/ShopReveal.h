#pragma once
// Keeps the start screen's shop (the upgrade tiles and the knife shop) out of a first start: a
// player with no coins on the first level can buy nothing, and three prices they cannot pay would
// hide the knife and say nothing. It appears once the bank holds coins or from the second level,
// in the same frame as the coins that make it worth showing.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class ShopReveal : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_shown;  // active while the shop is shown

    // The rule, for a 0-based level and the bank's coins.
    static bool IsShown(int32_t level, int64_t money) { return level >= 1 || money > 0; }

    void OnCreate() override { Apply(); }
    void OnUpdate() override { Apply(); }

private:
    void Apply();
};
