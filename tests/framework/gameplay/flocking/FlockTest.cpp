/*
 * Checks how flock agents steer around a leader and each other. FlockManager holds the leader and
 * the registered agents and sums the push from neighbours; FlockAgent combines that push with the
 * pull towards the leader and the leader's own velocity, and writes the result to its rigidbody
 * when the runtime steps. Distances are taken on the ground plane, so several agents are given odd
 * heights that must not matter. An agent has to be registered before its neighbours feel it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "framework/gameplay/flocking/FlockAgent.h"
#include "framework/gameplay/flocking/FlockManager.h"

using OVGameplay::FlockAgent;
using OVGameplay::FlockManager;

namespace {

// Gives each test its own runtime with one leader at the origin, standing still until a test sets
// its velocity.
struct FlockFixture : ::testing::Test {
    engine::Runtime rt;
    // Members are initialised in order of declaration, so the runtime already exists when the
    // manager is asked for.
    FlockManager* manager = FlockManager::Instance();
    engine::Rigidbody* leader = nullptr;

    void SetUp() override {
        auto* o = rt.CreateObject("Leader");
        leader = o->AddComponent<engine::Rigidbody>();
        // A kinematic body is not moved by gravity, so the leader stays where the expected numbers
        // assume it is.
        leader->SetIsKinematic(true);
        manager->RegisterLeader(leader);
    }
    // Gravity is off, which leaves the steering as the only source of the body's velocity. Pass
    // false to test registration itself.
    FlockAgent* Agent(glm::vec3 pos, bool registered = true) {
        auto* o = rt.CreateObject("Agent");
        o->GetTransform().SetPosition(pos);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        auto* agent = o->AddComponent<FlockAgent>();
        if (registered) manager->RegisterFlockAgent(agent);
        return agent;
    }
    static void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
};

// The personal weighting is set by hand wherever it enters the result, so the expected figures are
// fixed. The repulsive sum is the raw push, 1.5 divided by the distance; the velocity multiplies
// it by 2 and by the agent's weighting, giving 1.5 × 2 × 1.2 = 3.6 for b.
TEST_F(FlockFixture, TheWorkedNumbers) {
    // 5 units from a still leader: half the pull, 23.4 towards it, capped to 10 in the frame.
    FlockAgent* far = Agent({5.f, 3.f, 0.f});
    far->m_personalSpaceWeighting = 1.f;
    ExpectNear(far->CalculateFlockVelocity(), {-23.4f, 0.f, 0.f});
    rt.StepFor(0.016f);
    ExpectNear(far->Body()->Velocity(), {-10.f, 0.f, 0.f});
    ExpectNear(far->LastKnownVelocity(), {-10.f, 0.f, 0.f});
    // Without clearing, this agent would push the ones created next and spoil their numbers.
    manager->ClearAgentList();

    // Inside 2 units of a still leader with no neighbours: nothing.
    FlockAgent* near = Agent({0.f, 0.f, 1.5f});
    ExpectNear(near->CalculateFlockVelocity(), glm::vec3(0.f));
    manager->ClearAgentList();

    // Two agents 1 unit apart beside the leader's reach: each is pushed 1.5 away, × 2 × its factor.
    FlockAgent* a = Agent({0.f, 0.f, 0.5f});
    FlockAgent* b = Agent({0.f, 7.f, 1.5f});  // height does not count
    a->m_personalSpaceWeighting = 1.f;
    b->m_personalSpaceWeighting = 1.2f;
    ExpectNear(manager->CumulativeRepulsiveForce(*a), {0.f, 0.f, -1.5f});
    ExpectNear(a->CalculateFlockVelocity(), {0.f, 0.f, -3.f});
    ExpectNear(b->CalculateFlockVelocity(), {0.f, 0.f, 1.5f * 2.f * 1.2f});
}

// At 5 units the agent takes over half of the leader's speed of 4. In this mode the pull towards
// the leader is missing and the push from b shrinks to a twentieth: 1.5 × 2 × 0.05 = 0.15.
TEST_F(FlockFixture, LeaderVelocityIsMatchedAndTheOtherModeOnlyKeepsAFaintPush) {
    leader->SetVelocity({4.f, 0.f, 0.f});
    FlockAgent* a = Agent({0.f, 0.f, 5.f});
    FlockAgent* b = Agent({0.f, 0.f, 6.f});
    a->m_personalSpaceWeighting = 1.f;
    a->SetFollowMode(FlockAgent::FollowMode::DONT_MOVE_TOWARDS_LEADER);
    ExpectNear(a->CalculateFlockVelocity(), glm::vec3(2.f, 0.f, 0.f) + glm::vec3(0.f, 0.f, -1.5f * 2.f * 0.05f));
    (void)b;
}

// Ten units above the leader the distance on the plane is zero, and normalising such an offset
// would give NaN, which would then spread into the body's position.
TEST_F(FlockFixture, AnAgentOnTheLeadersSpotOrWithoutALeaderGetsNoPullNotNaN) {
    leader->GetTransform().SetPosition({3.f, 0.f, 3.f});
    FlockAgent* onTop = Agent({3.f, 10.f, 3.f});
    ExpectNear(onTop->CalculateFlockVelocity(), glm::vec3(0.f));
    // Equal limits would mean dividing by zero when the pull is scaled between them. Beyond the
    // limit the full pull is expected, twice the 23.4 of the half pull, hence the bound of -40.
    manager->m_minAttractionRange = manager->m_maxAttractionRange = 4.f;  // a zero span
    FlockAgent* away = Agent({3.f, 0.f, 13.f});
    away->m_personalSpaceWeighting = 1.f;
    const glm::vec3 v = away->CalculateFlockVelocity();
    EXPECT_TRUE(std::isfinite(v.z));
    EXPECT_LT(v.z, -40.f);  // full pull
    rt.StepFor(0.02f);
    EXPECT_TRUE(std::isfinite(onTop->GetTransform().Position().x));
    manager->RegisterLeader(nullptr);
    EXPECT_EQ(manager->GetLeaderVelocity(), glm::vec3(0.f));
    for (FlockAgent* agent : {onTop, away}) EXPECT_TRUE(std::isfinite(glm::length(agent->CalculateFlockVelocity())));
}

TEST_F(FlockFixture, AnAgentThatMayNotMoveIsHeldStill) {
    leader->SetVelocity({5.f, 0.f, 0.f});
    FlockAgent* a = Agent({0.f, 0.f, 6.f});
    rt.StepFor(0.016f);
    // Holding an agent zeroes its body in every step but leaves the remembered velocity as it was.
    const glm::vec3 last = a->LastKnownVelocity();
    a->SetCanMove(false);
    for (int i = 0; i < 3; ++i) {
        rt.StepFor(0.016f);
        EXPECT_EQ(a->Body()->Velocity(), glm::vec3(0.f));
    }
    EXPECT_EQ(a->LastKnownVelocity(), last);
}

// Registering returns the size of the flock, and a repeated agent does not raise it.
TEST_F(FlockFixture, RegistrationCountsIgnoresRepeatsAndDestroyedAgentsLeave) {
    std::vector<FlockAgent*> agents;
    for (int i = 0; i < 3; ++i) agents.push_back(Agent({static_cast<float>(i), 0.f, 0.f}, false));
    EXPECT_EQ(manager->RegisterFlockAgent(agents[0]), 1);
    EXPECT_EQ(manager->RegisterFlockAgent(agents[1]), 2);
    EXPECT_EQ(manager->RegisterFlockAgent(agents[1]), 2);
    EXPECT_EQ(manager->RegisterFlockAgent(agents[2]), 3);
    EXPECT_EQ(agents[1]->Id(), agents[1]->Owner().InstanceId());
    EXPECT_NE(agents[0]->Id(), agents[1]->Id());

    // The agents stand at x = 0, 1 and 2. With the middle one gone, the first feels just the one 2
    // units away: 1.5 / 2 = 0.75.
    rt.DestroyImmediate(&agents[1]->Owner());
    EXPECT_EQ(manager->SizeOfFlock(), 2);
    // Its neighbours no longer feel it.
    ExpectNear(manager->CumulativeRepulsiveForce(*agents[0]), {-1.5f / 2.f, 0.f, 0.f});
    manager->ClearAgentList();
    EXPECT_EQ(manager->SizeOfFlock(), 0);
}

// The range passed in is a squared distance, so 4 reaches 2 units and 4.5 about 2.12. The agent
// asking is never its own answer, which leaves null when it is alone.
TEST_F(FlockFixture, ClosestAgentQueries) {
    FlockAgent* from = Agent({0.f, 0.f, 0.f});
    FlockAgent* near = Agent({1.9f, 5.f, 0.f});
    FlockAgent* far = Agent({0.f, 0.f, 2.1f});
    EXPECT_EQ(manager->GetClosestAgent(from), near);
    auto any = [](FlockAgent&) { return true; };
    EXPECT_EQ(manager->GetClosestAgentThatCanDoSomething(from, any, 4.f), near);
    auto notNear = [&](FlockAgent& a) { return &a != near; };
    EXPECT_EQ(manager->GetClosestAgentThatCanDoSomething(from, notNear, 4.f), nullptr);  // 2.1² > 4
    EXPECT_EQ(manager->GetClosestAgentThatCanDoSomething(from, notNear, 4.5f), far);
    manager->ClearAgentList();
    manager->RegisterFlockAgent(from);
    EXPECT_EQ(manager->GetClosestAgent(from), nullptr);
}

// The manager's quick sum is held against the plain loop over the flock. The comparison is exact,
// so a change that merely adds the same pushes in another order can fail here through float
// rounding.
TEST_F(FlockFixture, TheNeighbourGridGivesTheSameSumsAsVisitingEveryAgent) {
    engine::Random::InitState(7);
    std::vector<FlockAgent*> agents;
    for (int i = 0; i < 300; ++i)
        agents.push_back(Agent({engine::Random::Range(-60.f, 60.f), 0.f, engine::Random::Range(-60.f, 60.f)}));
    agents.push_back(Agent(agents[5]->GetTransform().Position()));  // two on one spot
    agents.push_back(Agent({15.f, 0.f, 0.f}));                      // exactly on cell edges
    agents.push_back(Agent({30.f, 0.f, -15.f}));
    rt.StepFor(0.f);
    for (FlockAgent* a : agents) EXPECT_EQ(manager->CumulativeRepulsiveForce(*a), manager->CumulativeRepulsiveForceAllAgents(*a));
    // Sparse (few agents per cell) and packed (every agent near every other) take different paths.
    for (float range : {0.4f, 20.f}) {
        // Changed without a step in between: the next query must already use the new range and not
        // a grid built for the old one.
        manager->m_repulsiveRange = range;
        for (FlockAgent* a : agents) EXPECT_EQ(manager->CumulativeRepulsiveForce(*a), manager->CumulativeRepulsiveForceAllAgents(*a)) << range;
    }
}

}  // namespace
