/*
 * Tests how a scene root places itself against the handler's next-root point and then moves that
 * point on for the next piece. Each placement test loads a lead piece to set the point and
 * direction, then loads the piece under test and checks its transform and the handler's new state.
 * Roots are placed when their scene is built, so both loads are followed by a frame. The last test
 * uses no handler and checks only the editor accessors.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Runtime.h"
#include "framework/gameplay/scenes/SceneHandler.h"
#include "framework/gameplay/scenes/SceneRoot.h"

using OVGameplay::SceneHandler;
using OVGameplay::SceneRoot;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

// Values for the piece under test, in the root's own space; yaw is in degrees around y.
struct RootDesc {
    glm::vec3 start{0.f};
    glm::vec3 end{0.f};
    glm::vec3 forward{0.f, 0.f, 1.f};
    float yaw = 0.f;
    bool defaults = false;  // leave the three fields as constructed
};

// A lead piece ending at `leadEnd` facing `leadForward` sets the handler's next-root point, then the
// piece under test is loaded after it.
class SceneRootTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    SceneHandler* handler = nullptr;

    void Setup(bool useOrientation, glm::vec3 offset, glm::vec3 leadEnd, glm::vec3 leadForward) {
        rt.RegisterScene("Lead", [=](engine::Runtime& r, engine::Scene&) {
            auto* root = r.CreateObject("Lead")->AddComponent<SceneRoot>();
            root->SetEndPoint(leadEnd);
            root->SetEndPointForward(leadForward);
        });
        // Batching lets the orientation flag be set before the handler's Init runs.
        rt.BeginBatch();
        handler = rt.CreateObject("SceneHandler")->AddComponent<SceneHandler>();
        handler->m_useOrientation = useOrientation;
        rt.EndBatch();
        // The lead is placed at the origin (plus nothing: LoadSceneByName adds no start offset).
        handler->LoadSceneByName(0, "Lead", nullptr, true, false);
        rt.Step();
        // Set only after the lead is placed, so the next-root point is exactly leadEnd. The offset
        // then shows up just once, after the piece under test.
        handler->m_sceneStartOffset = offset;
    }

    SceneRoot* Place(const RootDesc& desc) {
        // Captured by value: the runtime keeps this builder after the call has returned.
        rt.RegisterScene("Piece", [=](engine::Runtime& r, engine::Scene&) {
            engine::SceneObject* o = r.CreateObject("Piece");
            o->GetTransform().SetEulerAngles({0.f, desc.yaw, 0.f});
            auto* root = o->AddComponent<SceneRoot>();
            if (desc.defaults) return;
            root->m_startPosition = desc.start;
            root->m_endPosition = desc.end;
            root->m_endPointForward = desc.forward;
        });
        // No restart and no reuse of the last start, so the piece continues from where the lead
        // ended.
        handler->LoadSceneByName(1, "Piece", nullptr, false, false);
        rt.Step();
        return rt.GetSceneByName("Piece")->Roots().at(0)->Owner().GetComponent<SceneRoot>();
    }
};

TEST_F(SceneRootTest, StartLandsOnTheNextRootPointAndEndAdvancesIt) {
    Setup(false, {0, 0, 2}, {10, 0, 40}, {0, 0, 1});
    SceneRoot* root = Place({{0, 0, -5}, {0, 0, 25}});
    // The start point lies 5 behind the root, so the root goes to 40 + 5 = 45. The end is then at
    // 70, and the offset makes the next point 72.
    ExpectNear(root->GetTransform().Position(), {10, 0, 45});
    ExpectNear(handler->PositionForNextRoot(), {10, 0, 72});
    EXPECT_EQ(handler->GetAllRootsForStage(1).size(), 1u);
}

TEST_F(SceneRootTest, WithOrientationTheRootTurnsToThePreviousEndDirectionFirst) {
    Setup(true, {0, 0, 0}, {10, 0, 40}, {3, 0, 0});  // not unit length: the handler normalises it
    ExpectNear(handler->OrientationForNextRoot(), {1, 0, 0});
    // Turning from +z to +x must come first, because it changes the start offset from (0, 0, -5)
    // to (-5, 0, 0). The root then goes to x = 10 + 5 = 15 and its end to 15 + 25 = 40.
    SceneRoot* root = Place({{0, 0, -5}, {0, 0, 25}});
    ExpectNear(root->GetTransform().Forward(), {1, 0, 0});
    ExpectNear(root->StartPoint(), {-5, 0, 0});
    ExpectNear(root->GetTransform().Position(), {15, 0, 40});
    ExpectNear(handler->PositionForNextRoot(), {40, 0, 40});
    ExpectNear(handler->OrientationForNextRoot(), {1, 0, 0});
}

TEST_F(SceneRootTest, WithoutOrientationTheAuthoredRotationStillTurnsTheOffsets) {
    Setup(false, {0, 0, 0}, {0, 0, 10}, {1, 0, 0});
    SceneRoot* root = Place({{0, 0, -5}, {0, 0, 25}, {0, 0, 1}, 90.f});  // authored facing +x
    ExpectNear(root->GetTransform().Forward(), {1, 0, 0});
    // The authored yaw turns the start offset to (-5, 0, 0), so the root stands at x = 5 and ends
    // at 5 + 25 = 30.
    ExpectNear(root->GetTransform().Position(), {5, 0, 10});
    ExpectNear(handler->PositionForNextRoot(), {30, 0, 10});
    ExpectNear(handler->OrientationForNextRoot(), {1, 0, 0});
}

TEST_F(SceneRootTest, DefaultRootSitsOnThePointAndTheNextStartsThereTooPlusOffset) {
    Setup(false, {0, 0, 2}, {4, 0, 8}, {0, 0, 1});
    SceneRoot* root = Place({.defaults = true});
    ExpectNear(root->m_endPointForward, {0, 0, 1});
    ExpectNear(root->GetTransform().Position(), {4, 0, 8});
    // Start and end both default to the root itself, so the point advances by the offset alone: 8
    // + 2 = 10.
    ExpectNear(handler->PositionForNextRoot(), {4, 0, 10});
}

TEST(SceneRootAuthoring, EditorViewsAreUnrotatedWorldPoints) {
    engine::Runtime rt;
    engine::SceneObject* o = rt.CreateObject("Root");
    // Must come before AddComponent, or the root could try to place itself in a runtime that has
    // no handler.
    o->SetActive(false);  // no placement: only the accessors
    o->GetTransform().SetPosition({1, 2, 3});
    o->GetTransform().SetEulerAngles({0, 90, 0});
    auto* root = o->AddComponent<SceneRoot>();
    root->SetStartPointEditor({1, 2, 0});
    root->SetEndPointEditor({1, 2, 13});
    // The editor setters subtract the position and ignore the rotation: 0 - 3 = -3 and 13 - 3 =
    // 10.
    ExpectNear(root->m_startPosition, {0, 0, -3});
    ExpectNear(root->m_endPosition, {0, 0, 10});
    ExpectNear(root->StartPointEditor(), {1, 2, 0});
    ExpectNear(root->EndPoint(), {10, 0, 0});  // the run-time view is rotated
    root->SetEndPointForwardEditor({0, 0, 5});
    ExpectNear(root->EndPointForwardEditor(), {0, 0, 5});
    // Rotated like the end point but not scaled to unit length; the handler does that when it
    // takes the direction over.
    ExpectNear(root->EndPointForward(), {5, 0, 0});
}

}  // namespace
