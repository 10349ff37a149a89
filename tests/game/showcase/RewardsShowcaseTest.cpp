// The rewards panel's behaviours: the stand hides with the panel, and the view follows cosmetic
// changes only while its object lives.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "framework/gameplay/progression/UnlockManager.h"
#include "game/showcase/RewardsShowcase.h"

TEST(RewardsShowcase, TheStandHidesWhenThePanelGoes) {
    engine::Runtime rt;
    engine::SceneObject* stand = rt.CreateObject("Stand");
    engine::SceneObject* panel = rt.CreateObject("Panel");
    engine::SceneObject* marker = rt.CreateObject("Marker", &panel->GetTransform());
    marker->AddComponent<HideOnDestroy>()->m_target = engine::Ref<engine::SceneObject>(stand);
    rt.Step();
    EXPECT_TRUE(stand->ActiveSelf());
    rt.Destroy(panel);
    rt.Step();
    EXPECT_FALSE(stand->ActiveSelf());
}

TEST(RewardsShowcase, TheViewFollowsEquipsAndUnlocksUntilItGoes) {
    engine::Runtime rt;
    engine::SceneObject* view = rt.CreateObject("View");
    int shown = 0;
    view->AddComponent<FollowCosmetics>()->m_show = [&shown] { ++shown; };
    rt.Step();
    OVGameplay::UnlockManager::CosmeticEquipped.Invoke("blue");
    OVGameplay::UnlockManager::CosmeticUnlocked.Invoke("gold");
    OVGameplay::UnlockManager::CosmeticSkipped.Invoke("red");  // not a change of look
    EXPECT_EQ(shown, 2);
    rt.Destroy(view);
    rt.Step();
    OVGameplay::UnlockManager::CosmeticEquipped.Invoke("blue");
    EXPECT_EQ(shown, 2);
}
