/*
 * Pins down how an event treats its subscribers: the order of calls, which registration a removal
 * takes, changes made while it is being raised, receivers that die, and copies made by cloning a
 * component. The tests subscribe with Add, raise with Invoke and compare a log or a counter with
 * what should have run. Log entries join receiver, handler and argument, so one vector comparison
 * checks all three and their order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnA(int v) { log->push_back(name + ".a" + std::to_string(v)); }
    void OnB(int v) { log->push_back(name + ".b" + std::to_string(v)); }
};

TEST(Event, CallsInSubscriptionOrderAndNoHandlerIsANoOp) {
    engine::Event<int> e;
    e.Invoke(1);
    EXPECT_FALSE(e.HasHandlers());
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    // y goes in before x although x is declared first, so the expected log can only come from the
    // order of subscription.
    e.Add(&y, &Listener::OnA);
    e.Add(&x, &Listener::OnA);
    e.Add(&x, &Listener::OnB);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"y.a1", "x.a1", "x.b1"}));
}

TEST(Event, RemoveDropsTheMostRecentMatchingRegistration) {
    engine::Event<int> e;
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    e.Add(&x, &Listener::OnA);  // 1
    e.Add(&y, &Listener::OnA);
    e.Add(&x, &Listener::OnA);  // 2: removed below
    // The log tells which of x's two registrations went: dropping the later one leaves x, y, while
    // dropping the first would leave y, x.
    e.Remove(&x, &Listener::OnA);
    e.Remove(&x, &Listener::OnB);  // never registered: nothing happens
    // y is registered, but only with OnA: a removal has to match receiver and method both, so y.a2
    // is still heard.
    e.Remove(&y, &Listener::OnB);
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x.a2", "y.a2"}));
}

TEST(Event, ChangesDuringARaiseAreSafe) {
    engine::Event<> e;
    std::vector<std::string> log;
    struct Self {
        engine::Event<>* e;
        std::vector<std::string>* log;
        void Once() {
            log->push_back("once");
            e->Remove(this, &Self::Once);
            e->Add(this, &Self::Later);
        }
        void Later() { log->push_back("later"); }
        void Victim() { log->push_back("victim"); }
        void Killer() {
            log->push_back("killer");
            e->Remove(this, &Self::Victim);
        }
    } s{&e, &log};
    e.Add(&s, &Self::Once);
    e.Add(&s, &Self::Killer);
    e.Add(&s, &Self::Victim);
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"once", "killer"}))
        << "a handler added during a raise waits for the next; one removed is not called";
    log.clear();
    // Killer and then Later are left, as Later was appended during the first raise. Killer removes
    // Victim again, which now finds nothing.
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "later"}));
}

void Free(int) {}

TEST(Event, FreeFunctionsAndOwnedLambdas) {
    engine::Event<int> e;
    int sum = 0;
    e.Add(&Free);
    // A lambda cannot be named again for removal, so it is filed under an owner pointer; here the
    // address of sum is merely that key.
    e.Add(&sum, [&sum](int v) { sum += v; });
    e.Invoke(3);
    EXPECT_EQ(sum, 3);
    e.Remove(&sum);
    e.Remove(&Free);
    EXPECT_EQ(e.Count(), 0u);
}


// Components held by an event are checked before every call: one that forgot to unsubscribe is
// passed over once it is destroyed or freed, not called on freed memory.
int g_forgetfulCalls = 0;
// The count is global because the component itself may be freed by the time the test reads it.
struct Forgetful : engine::Component {
    void Heard(int) { ++g_forgetfulCalls; }
};

TEST(Event, AComponentThatNeverUnsubscribedIsNotCalledOnceDestroyedOrFreed) {
    engine::Event<int> e;
    engine::Runtime rt;
    struct Case {
        const char* name;
        bool freeIt;  // freed at the end of a frame, or only destroyed so far
    };
    for (const Case& c : {Case{"destroyed this frame", false}, Case{"freed", true}}) {
        SCOPED_TRACE(c.name);
        g_forgetfulCalls = 0;
        auto* member = rt.CreateObject("member")->AddComponent<Forgetful>();
        auto* owner = rt.CreateObject("owner")->AddComponent<Forgetful>();
        // One registration of each kind, a member function and a lambda owned by a component: the
        // first raise counts 2, and the raise after the destroy must add nothing.
        e.Add(member, &Forgetful::Heard);
        e.Add(owner, [owner](int v) { owner->Heard(v); });
        e.Invoke(1);
        EXPECT_EQ(g_forgetfulCalls, 2);
        rt.DestroyImmediate(&member->Owner());
        rt.DestroyImmediate(&owner->Owner());
        if (c.freeIt) rt.Step();
        e.Invoke(2);
        EXPECT_EQ(g_forgetfulCalls, 2);
        e.Clear();
    }
}

// A control's click listener is the same event type: a member bound to a component of a template
// calls the clone's component once the template's object is copied.
TEST(Event, ACopyMadeWhileCloningCallsTheCopiedReceivers) {
    struct Holder : engine::Component {
        engine::Event<> clicked;
        int heard = 0;
        void Hit() { ++heard; }
    };
    engine::Runtime rt;
    auto* original = rt.CreateObject("template")->AddComponent<Holder>();
    original->clicked.Add(original, &Holder::Hit);
    // This owner is no component of the template, so the clone has no counterpart for it; the
    // registration is still carried over, hence the count of 2.
    original->clicked.Add(&g_forgetfulCalls, [] {});
    auto* copy = rt.Clone(original->Owner())->GetComponent<Holder>();
    copy->clicked.Invoke();
    // Had the copy kept the original's receiver, these two counts would be swapped.
    EXPECT_EQ(copy->heard, 1);
    EXPECT_EQ(original->heard, 0);
    EXPECT_EQ(copy->clicked.Count(), 2u);
    copy->clicked.Remove(copy, &Holder::Hit);
    EXPECT_EQ(copy->clicked.Count(), 1u) << "the copy's registration is found by its new receiver";
}

}  // namespace
