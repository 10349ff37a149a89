/*
 * Ties callbacks and an object's visibility to component lifetimes and cosmetic events, so a view
 * can be drawn once when the lists are ready and again on later changes.
 */
#include "game/showcase/RewardsShowcase.h"

#include <string>

#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/UnlockManager.h"

void HideOnDestroy::OnDestroy() {
    if (engine::SceneObject* s = m_target.Get()) s->SetActive(false);
}

void ShowWhenCosmeticsConfigured::OnUpdate() {
    if (m_shown) return;
    auto* m = OVGameplay::CosmeticManager::InstanceIfExists();
    if (!m || !m->IsConfigured()) return;
    m_shown = true;
    if (m_show) m_show();
}

void FollowCosmetics::OnCreate() {
    OVGameplay::UnlockManager::CosmeticEquipped.Add(this, [this](const std::string&) {
        if (m_show) m_show();
    });
    OVGameplay::UnlockManager::CosmeticUnlocked.Add(this, [this](const std::string&) {
        if (m_show) m_show();
    });
}

// The listeners capture this, so both must go before the component does.
void FollowCosmetics::OnDestroy() {
    OVGameplay::UnlockManager::CosmeticEquipped.Remove(this);
    OVGameplay::UnlockManager::CosmeticUnlocked.Remove(this);
}
