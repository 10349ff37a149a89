/*
 * Passes gifts of XP to the Experience on the same object, then stores and announces the outcome.
 * Init has to run before GiveXP, which uses m_xp without a null test.
 */
#include "framework/gameplay/progression/ExperienceManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/core/Orvane.h"

namespace OVGameplay {

void ExperienceManager::Init() {
    m_xp = Owner().GetComponent<Experience>();
    if (!m_xp) {
        engine::Log::Error("ExperienceManager: no Experience on its object; one without a level table is added", &Owner());
        m_xp = Owner().AddComponent<Experience>();
    }
    // Stored values replace whatever the Experience held; without saving, an earlier Init stands.
    if (m_saveBetweenBoots) m_xp->Init(Orvane::GetInt(KEY_LEVEL, 0), Orvane::GetInt(KEY_XP, 0));
    else if (!m_xp->IsInitialized()) m_xp->Init(0, 0);
}

void ExperienceManager::GiveXP(int32_t xp) {
    if (m_xp->GiveXP(xp)) {
        if (m_saveBetweenBoots) Orvane::SetInt(KEY_LEVEL, m_xp->Level());
        // The level has already moved, so the reward comes from the entry of the level just
        // reached.
        SendLevelUpEvent(m_xp->Level(), m_xp->GetReward(m_xp->Level()));
    }
    if (m_saveBetweenBoots) Orvane::SetInt(KEY_XP, m_xp->CurrentXP());
    SendXPChangedEvent(m_xp->CurrentXPNormalized());
}

}  // namespace OVGameplay
