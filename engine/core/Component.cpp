/*
 * Forwards a component's calls to its owner and the runtime, and turns a change of the enabled
 * flag into the enable or disable hooks.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform& Component::GetTransform() const { return m_owner->GetTransform(); }
Runtime& Component::GetRuntime() const { return m_owner->GetRuntime(); }
const std::string& Component::Name() const { return m_owner->Name(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // With no owner, after destruction, or while the owner's hooks are pending, the change is only
    // stored in the flag.
    if (!m_owner || m_destroyed || m_owner->m_pendingHooks) return;
    if (enabled) {
        // Until OnCreate has run, enabling calls no hook here.
        if (m_created) m_owner->GetRuntime().EnableHooks(*this);
    } else {
        m_owner->GetRuntime().DisableHooks(*this);
    }
}

bool Component::IsActiveAndEnabled() const { return m_live && !m_destroyed && !m_faulted; }

RoutineHandle Component::StartRoutine(Routine routine) { return GetRuntime().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) {
    GetRuntime().StopRoutine(handle);
    handle.Clear();
}

void Component::StopAllRoutines() {
    if (m_routineCount) GetRuntime().StopRoutines(*this);
}

}  // namespace engine
