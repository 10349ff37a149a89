/*
 * Filters haptic requests by device support and the saved switch before they reach the device.
 * Bursts and UI presses end in the same Trigger check, so callers need not test either condition.
 * Initialise has to run first; until then there is no device and triggers do nothing.
 */
#include "framework/haptics/HapticsManager.h"

#include <random>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "framework/haptics/HapticsAccess.h"
#include "framework/haptics/HapticsDesktop.h"
#include "framework/haptics/HapticsSwitchStore.h"

namespace OVHaptics::Haptics {

void HapticsManager::Initialise() {
    HapticsDesktop::Options options;
    options.useController = !GetRuntime().Options().headless;
    Initialise(std::make_unique<HapticsDesktop>(std::move(options)));
}

void HapticsManager::Initialise(std::unique_ptr<HapticsBase> haptics) {
    m_haptics = std::move(haptics);
    // Support is cached here, so a device whose answer changes later is not asked again; a null
    // device counts as unsupported.
    m_supported = m_haptics && m_haptics->IsSupported();
}

bool HapticsManager::Enabled() const { return HapticsSwitchStore::Read(KEY_ENABLED); }
void HapticsManager::SetEnabled(bool enabled) { HapticsSwitchStore::Write(KEY_ENABLED, enabled); }

void HapticsManager::Trigger(HapticType type) {
    if (m_haptics && m_supported && Enabled()) m_haptics->Trigger(type);
}

void HapticsManager::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType, bool useRealTime) {
    StartRoutine(PlayBurstSequence(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime));
}

engine::Routine HapticsManager::PlayBurstSequence(int hapticBurstAmount, float timeBetweenHaptics, HapticType hapticType, bool useRealTime) {
    // Lives in the routine's own frame, so overlapping bursts do not share a random sequence.
    std::mt19937 random(static_cast<uint32_t>(engine::Clock::UtcNowTicks()));
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    for (int i = 0; i < hapticBurstAmount; ++i) {
        // Checked again for each pulse: switching haptics off during a burst silences the rest,
        // though the routine keeps waiting to its end.
        Trigger(hapticType);
        // With a spacing of 0.2, each wait falls between 0 and 0.2 seconds, so three pulses ask
        // for at most 0.6 in total.
        const float wait = timeBetweenHaptics * unit(random);
        if (useRealTime) co_await engine::RealSeconds{wait};
        else co_await engine::Seconds{wait};
    }
}

void HapticsManager::OnLateUpdate() {
    // The pointer test comes first, so the saved switch is not read on frames without a press.
    if (!GetRuntime().GetInput().GetPointerDown() || !Enabled()) return;
    auto* events = engine::ui::EventSystem::Get(GetRuntime());
    engine::SceneObject* selected = events ? events->CurrentSelected() : nullptr;
    if (!selected || !selected->GetComponent<engine::ui::Selectable>()) return;
    if (selected->CompareTag(DONT_TRIGGER_HAPTIC_TAG)) return;
    // Goes through the hub, so the pulse reaches the manager installed there.
    OVCore::ServiceHub::Haptics().Trigger(HapticType::SELECTION);
}

}  // namespace OVHaptics::Haptics
