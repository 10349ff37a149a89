/*
 * Sends haptic requests through a HapticsManager to a desktop device that counts its pulses, and
 * checks which of them arrive. Requests come from direct calls, the service hub, the Orvane facade
 * and taps on controls. Start hands the device to the manager and registers the manager with the
 * hub, so it has to run before a test uses the hub or the facade. The memory size given to the
 * device decides support, while the on/off switch lives in the rig's store.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/haptics/Rumble.h"
#include "framework/core/Orvane.h"
#include "framework/haptics/HapticsAccess.h"
#include "framework/haptics/HapticsDesktop.h"
#include "framework/haptics/HapticsManager.h"
#include "support/AudioTestRig.h"

using OVHaptics::Haptics::HapticsDesktop;
using OVHaptics::Haptics::HapticsManager;
using OVHaptics::Haptics::HapticType;

namespace {

struct HapticsTest : ::testing::Test, testsupport::AudioRig {
    // Built from the runtime of the AudioRig base, which is constructed before this member. It has
    // no device until a test initialises it, which leaves the last test free to use the default
    // one.
    HapticsManager* manager = runtime.CreateObject("Haptics")->AddComponent<HapticsManager>();
    // Not owned: Start moves the device into the manager, and this pointer only reads its
    // counters.
    HapticsDesktop* device = nullptr;

    void Start(int memoryMB = 4096) {
        // Captures the size by value, because the device keeps the callback after Start has
        // returned.
        auto d = std::make_unique<HapticsDesktop>(HapticsDesktop::Options{[memoryMB] { return memoryMB; }, false});
        device = d.get();
        manager->Initialise(std::move(d));
        OVCore::ServiceHub::InitialiseHapticsServiceHub(manager);
    }
};

}  // namespace

TEST_F(HapticsTest, FreshInstallIsEnabledAndTheSwitchIsStored) {
    Start();
    EXPECT_TRUE(manager->Enabled());
    OVCore::ServiceHub::Haptics().SetEnabled(false);
    // The fallback is true, so reading false proves that the value was really written.
    EXPECT_FALSE(store.GetBool("haptic_enabled", true));
    // Read from the store on every query.
    store.SetBool("haptic_enabled", true);
    EXPECT_TRUE(OVCore::ServiceHub::Haptics().GetEnabled());
}

TEST_F(HapticsTest, SupportNeedsMoreThan1023MegabytesOfMemory) {
    struct Case {
        int mb;
        bool supported;
    };
    for (Case c : {Case{1023, false}, Case{1024, true}, Case{512, false}, Case{16384, true}}) {
        SCOPED_TRACE(c.mb);
        // Capturing c by reference is enough here, since the device is gone before the loop moves
        // on.
        HapticsDesktop d(HapticsDesktop::Options{[&] { return c.mb; }, false});
        EXPECT_EQ(d.IsSupported(), c.supported);
    }
    Start(1023);
    EXPECT_FALSE(OVCore::ServiceHub::Haptics().GetSupported());
}

TEST_F(HapticsTest, UnsupportedDeviceNeverPulsesButKeepsItsSwitch) {
    Start(1000);
    manager->Trigger(HapticType::HEAVY);
    manager->TriggerBurst(3, 0.01f, HapticType::LIGHT, false);
    // Gives a burst frames to run in, so pulses that would come after the call are caught too.
    runtime.RunFrames(5);
    EXPECT_EQ(device->PulseCount(), 0);
    // The switch is independent of support: it still changes on a device that cannot pulse.
    manager->SetEnabled(false);
    EXPECT_FALSE(manager->Enabled());
}

TEST_F(HapticsTest, TriggerPulsesTheDeviceWithTheType) {
    Start();
    // The facade and the hub both end at the same manager, hence two pulses on one device.
    Orvane::TriggerHaptics(HapticType::SUCCESS);
    OVCore::ServiceHub::Haptics().Trigger(HapticType::FAIL);
    EXPECT_EQ(device->PulseCount(), 2);
    EXPECT_EQ(device->PulseCount(HapticType::SUCCESS), 1);
    EXPECT_EQ(device->PulseCount(HapticType::FAIL), 1);
}

TEST_F(HapticsTest, DisabledSwitchSilencesTriggersBurstsAndAutomaticFeedback) {
    Start();
    manager->SetEnabled(false);
    MakeControl();
    runtime.Step();
    manager->Trigger(HapticType::MEDIUM);
    manager->TriggerBurst(4, 0.01f, HapticType::LIGHT, false);
    Tap();
    // Burst pulses are spread over time, so the zero count is only meaningful after some frames.
    runtime.RunFrames(10);
    EXPECT_EQ(device->PulseCount(), 0);
}

TEST_F(HapticsTest, BurstPulsesAreSeparatedByRandomPausesBelowTheInterval) {
    engine::Clock::SetOverrideSeconds(1'700'000'000);
    Start();
    std::vector<double> times;
    int seen = 0;
    manager->TriggerBurst(3, 0.1f, HapticType::LIGHT, false);
    // Samples the counter every 2 ms for at most 200 rounds, or 0.4 s. That covers the two pauses
    // of a three-pulse burst, each below 0.1 s.
    for (int i = 0; i < 200 && times.size() < 3; ++i) {
        if (device->PulseCount() > seen) {
            seen = device->PulseCount();
            times.push_back(engine::Time::Now());
        }
        runtime.StepFor(0.002f);
    }
    // Cleared before the ASSERT below, which leaves the test on failure and would let the fixed
    // clock leak into later tests.
    engine::Clock::SetOverrideSeconds(std::nullopt);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(device->PulseCount(HapticType::LIGHT), 3);
    // The extra 0.004 is two sampling steps of slack, since a pulse is only noticed at the next 2
    // ms sample.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i] - times[i - 1], 0.1 + 0.004);
    runtime.RunFrames(30);
    EXPECT_EQ(device->PulseCount(), 3);
    // The burst's routine must have ended as well, not just stopped pulsing.
    EXPECT_EQ(runtime.RoutineCount(), 0u);
}

TEST_F(HapticsTest, BurstInRealTimeIgnoresTheTimeScale) {
    Start();
    engine::Time::SetTimeScale(0.f);
    manager->TriggerBurst(5, 0.05f, HapticType::MEDIUM, false);
    runtime.RunFrames(30);
    EXPECT_EQ(device->PulseCount(), 1);  // game time stands still after the first pulse
    // The first burst is still waiting on game time, so this one uses another type to keep the
    // counts apart. Its four pauses of under 0.05 s total less than 0.2 s.
    manager->TriggerBurst(5, 0.05f, HapticType::HEAVY, true);
    runtime.RunFrames(30);
    EXPECT_EQ(device->PulseCount(HapticType::HEAVY), 5);
}

TEST_F(HapticsTest, EmptyBurstDoesNothingAndFacadeDefaultsGiveFifteenMediumPulses) {
    Start();
    manager->TriggerBurst(0, 0.1f, HapticType::LIGHT, false);
    // A negative count is treated like zero: no pulse and no error.
    manager->TriggerBurst(-2, 0.1f, HapticType::LIGHT, false);
    runtime.Step();
    EXPECT_EQ(device->PulseCount(), 0);
    Orvane::TriggerHapticsBurst();
    runtime.RunFrames(120);
    EXPECT_EQ(device->PulseCount(HapticType::MEDIUM), 15);
}

TEST_F(HapticsTest, PressingASelectableControlGivesOneSelectionPulse) {
    struct Case {
        const char* name;
        std::string tag;
        bool selectable;
        int pulses;
    };
    const Case cases[] = {
        {"button", "Untagged", true, 1},
        {"tagged", HapticsManager::DONT_TRIGGER_HAPTIC_TAG, true, 0},
        {"plain image", "Untagged", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a rig, manager and device of its own, so neither controls nor counts
        // carry over from the case before.
        testsupport::AudioRig rig;
        auto* m = rig.runtime.CreateObject("Haptics")->AddComponent<HapticsManager>();
        auto d = std::make_unique<HapticsDesktop>(HapticsDesktop::Options{[] { return 2048; }, false});
        HapticsDesktop* dev = d.get();
        m->Initialise(std::move(d));
        // Points the hub at this case's manager before the control is made and tapped.
        OVCore::ServiceHub::InitialiseHapticsServiceHub(m);
        rig.MakeControl(c.tag, c.selectable);
        rig.runtime.Step();
        rig.Tap();
        EXPECT_EQ(dev->PulseCount(), c.pulses);
        // Total and SELECTION count must both match, which rules out a pulse of another type
        // alongside the expected one.
        EXPECT_EQ(dev->PulseCount(HapticType::SELECTION), c.pulses);
    }
}

TEST_F(HapticsTest, DefaultInitialiseUsesTheDesktopDeviceWithoutAControllerWhenHeadless) {
    manager->Initialise();
    auto* desktop = dynamic_cast<HapticsDesktop*>(manager->Device());
    ASSERT_NE(desktop, nullptr);
    // The default device looks at the real machine's memory, so the expected value is computed and
    // not fixed.
    EXPECT_EQ(manager->Supported(), engine::SystemMemoryMB() > 1023);
    manager->Trigger(HapticType::LIGHT);
    EXPECT_EQ(desktop->RumbleCount(), 0);
}
