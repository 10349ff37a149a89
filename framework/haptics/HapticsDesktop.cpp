/*
 * Turns each haptic type into a rumble strength and duration for a game controller. Trigger counts
 * the pulse first and only then tries the device, so the counters work with no controller at all.
 */
#include "framework/haptics/HapticsDesktop.h"

#include "engine/haptics/Rumble.h"

namespace OVHaptics::Haptics {

namespace {

struct Feel {
    float strength;
    uint32_t milliseconds;
};

// A short, light tap for selection up to a long firm buzz for failure.
Feel FeelOf(HapticType type) {
    switch (type) {
        case HapticType::SELECTION: return {0.25f, 15};
        case HapticType::LIGHT: return {0.35f, 20};
        case HapticType::MEDIUM: return {0.55f, 30};
        case HapticType::HEAVY: return {0.85f, 45};
        case HapticType::NOTIFICATION: return {0.5f, 60};
        case HapticType::SUCCESS: return {0.6f, 80};
        case HapticType::WARNING: return {0.75f, 100};
        case HapticType::FAIL: return {1.f, 140};
    }
    // Reached only by a value outside the enumeration, which gets a medium-length pulse.
    return {0.5f, 30};
}

}  // namespace

HapticsDesktop::HapticsDesktop() : HapticsDesktop(Options{}) {}

HapticsDesktop::HapticsDesktop(Options options) : m_options(std::move(options)) {
    // An injected figure is kept; filling the empty case here lets IsSupported call the function
    // without a check.
    if (!m_options.systemMemoryMB) m_options.systemMemoryMB = [] { return engine::SystemMemoryMB(); };
    if (m_options.useController) m_rumble = std::make_unique<engine::ControllerRumble>();
}

// Defined here, where ControllerRumble is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
HapticsDesktop::~HapticsDesktop() = default;

bool HapticsDesktop::IsSupported() { return m_options.systemMemoryMB() > MIN_MEMORY_MB - 1; }

void HapticsDesktop::Trigger(HapticType type) {
    ++m_pulses;
    const auto index = static_cast<size_t>(type);
    // An out-of-range type still counts in the total but has no slot of its own.
    if (index < m_byType.size()) ++m_byType[index];
    if (!m_rumble) return;
    const Feel feel = FeelOf(type);
    if (m_rumble->Pulse(feel.strength, feel.milliseconds)) ++m_rumbles;
}

}  // namespace OVHaptics::Haptics
