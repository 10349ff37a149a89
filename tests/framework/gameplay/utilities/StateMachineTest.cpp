/*
 * Exercises a state machine that keeps enter, update and exit hooks in a table indexed by state
 * number. SetState only records a request; the next Update carries it out by calling exit, enter
 * and then update. The hooks here write to a list of strings, so that list shows which ones ran
 * and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/utilities/StateMachine.h"

using OVGameplay::StateMachine;

namespace {

// COUNT is not a state but the size of the table, so the valid numbers are 0 to 2.
enum class Light { RED, GREEN, AMBER, COUNT };

struct MachineFixture : ::testing::Test {
    engine::Runtime rt;
    StateMachine machine{Light::COUNT};
    std::vector<std::string> calls;

    void SetUp() override {
        const char* names[] = {"red", "green", "amber"};
        for (int s = 0; s < 3; ++s) {
            std::string n = names[s];
            // The name is captured by value because it is gone when the loop turn ends, long
            // before a hook runs.
            machine.RegisterState(s, [this, n] { calls.push_back("enter " + n); }, [this, n] { calls.push_back("update " + n); },
                                  [this, n] { calls.push_back("exit " + n); });
        }
    }
    // The clock moves first, so the Update that follows sees 0.1 seconds of new time.
    void Frame() {
        rt.StepFor(0.1f);
        machine.Update();
    }
};

TEST_F(MachineFixture, ChangesWaitForTheNextUpdateAndOnlyTheLastRequestIsEntered) {
    Frame();  // before any state: only time passes
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(machine.GetState(), -1);

    machine.SetState(Light::RED);
    machine.SetState(Light::GREEN);
    EXPECT_FALSE(machine.IsState(Light::GREEN));
    Frame();
    // The second request replaced the first, so red is neither entered nor exited.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter green", "update green"}));
    EXPECT_TRUE(machine.IsState(Light::GREEN));
    // Entering a state sets its time to zero; the 0.1 seconds of the entering frame do not count.
    EXPECT_EQ(machine.GetStateTime(), 0.f);
    EXPECT_EQ(machine.GetLastState(), -1);

    calls.clear();
    Frame();
    EXPECT_FLOAT_EQ(machine.GetStateTime(), 0.1f);
    machine.SetState(Light::GREEN);  // already current: no transition, time goes on
    Frame();
    EXPECT_FLOAT_EQ(machine.GetStateTime(), 0.2f);

    calls.clear();
    machine.SetState(Light::AMBER);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"exit green", "enter amber", "update amber"}));
    EXPECT_EQ(machine.GetLastState(), static_cast<int>(Light::GREEN));
    EXPECT_EQ(machine.GetStateTime(), 0.f);
}

TEST_F(MachineFixture, EmptySlotsAreSkippedAndARequestFromInsideAHookWaitsItsTurn) {
    machine.RegisterState(Light::RED, nullptr, nullptr, nullptr);
    // Registering again replaces the hooks from SetUp, and null hooks are passed over.
    machine.RegisterState(Light::GREEN, [this] { machine.SetState(Light::AMBER); }, nullptr, nullptr);
    machine.SetState(Light::RED);
    Frame();
    EXPECT_TRUE(calls.empty());
    machine.SetState(Light::GREEN);
    Frame();
    // The request made while green is being entered does not cut in. It stays pending, and the
    // next Update moves on to amber.
    EXPECT_TRUE(machine.IsState(Light::GREEN));
    Frame();
    EXPECT_TRUE(machine.IsState(Light::AMBER));
}

TEST_F(MachineFixture, StatesOutsideTheTableAreRefusedWithALogLine) {
    engine::LogCapture log;
    machine.SetState(Light::RED);
    Frame();
    // 3 equals the table size and is therefore the first number too high.
    machine.SetState(3);
    machine.SetState(-2);
    machine.RegisterState(7, [] {}, [] {}, [] {});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    Frame();
    // The refused requests left nothing pending, so another Update stays in red.
    EXPECT_TRUE(machine.IsState(Light::RED));
}

TEST(StateMachineDebug, LogsRequestsAndTransitions) {
    engine::Runtime rt;
    engine::LogCapture log;
    StateMachine machine(2, true);
    machine.SetState(1);
    machine.Update();
    EXPECT_TRUE(log.Contains("SET From -1 to 1"));
    EXPECT_TRUE(log.Contains("From -1 to 1"));
}

}  // namespace
