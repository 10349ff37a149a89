/*
 * Switches the listed objects on or off together, from the current level and the bank's coins; a
 * missing bank counts as no coins.
 */
#include "game/meta/ShopReveal.h"

#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/progression/SimpleBank.h"

void ShopReveal::Apply() {
    const OVGameplay::SimpleBank* bank = OVGameplay::SimpleBank::InstanceIfExists();
    const bool shown = IsShown(OVGameplay::GameProgressManager::CurrentLevel(), bank ? bank->Money() : 0);
    for (const engine::Ref<engine::SceneObject>& ref : m_shown)
        if (engine::SceneObject* o = ref.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}
