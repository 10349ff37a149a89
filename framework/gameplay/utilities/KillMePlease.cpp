/*
 * Schedules the owner's destruction from the creation or start hook, whichever m_onAwake selects,
 * after m_killTime.
 */
#include "framework/gameplay/utilities/KillMePlease.h"

#include "engine/core/Runtime.h"

namespace OVGameplay {

void KillMePlease::OnCreate() {
    if (m_onAwake) GetRuntime().Destroy(&Owner(), m_killTime);
}

void KillMePlease::OnStart() {
    if (!m_onAwake) GetRuntime().Destroy(&Owner(), m_killTime);
}

}  // namespace OVGameplay
