#pragma once
// Haptics on a desktop: a rumble of the first game controller when one is plugged in, otherwise
// nothing but a count of the pulses (which tests read). Supported exactly when the machine has more
// than 1023 MB of system memory, the same bar the phone build sets.
#include <array>
#include <functional>
#include <memory>

#include "framework/haptics/HapticsBase.h"

namespace engine {
class ControllerRumble;
}

namespace OVHaptics::Haptics {

class HapticsDesktop : public HapticsBase {
public:
    static constexpr int MIN_MEMORY_MB = 1024;

    struct Options {
        std::function<int()> systemMemoryMB;  // empty: the engine's figure
        bool useController = true;            // off for headless runs, which must not depend on devices
    };

    HapticsDesktop();
    explicit HapticsDesktop(Options options);
    ~HapticsDesktop() override;

    bool IsSupported() override;
    void Trigger(HapticType type) override;

    int PulseCount() const { return m_pulses; }
    int PulseCount(HapticType type) const { return m_byType[static_cast<size_t>(type)]; }
    int RumbleCount() const { return m_rumbles; }  // pulses a controller took

private:
    Options m_options;
    std::unique_ptr<engine::ControllerRumble> m_rumble;
    int m_pulses = 0;
    int m_rumbles = 0;
    std::array<int, 8> m_byType{};
};

}  // namespace OVHaptics::Haptics
