// Cardboard and foam on the knife's way, and targets that move until they are cut.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "game/knife/CutResistance.h"
#include "game/knife/DifficultyReport.h"
#include "game/knife/KnifeReport.h"
#include "game/knife/Sliceable.h"
#include "game/knife/TargetMotion.h"
#include "tests/game/knife/KnifeLevelFixture.h"

namespace {

// The test level with its two blocks made of cardboard (each cut uses up 0.8 m of travel) and a
// foam block between them, the second paper sliding across the track.
class ToughLevel : public KnifeLevel {
protected:
    std::string LevelText() const override {
        std::string level = TEST_LEVEL;
        auto material = [&](const std::string& block, const std::string& kind) {
            const std::string at = "\"name\": \"" + block + "\"";
            level.replace(level.find(at), at.size(), at + ", \"material\": \"" + kind + "\"");
        };
        material("Block 1", "cardboard");
        material("Block 2", "cardboard");
        const std::string paper = "\"name\": \"Paper 2\"";
        level.replace(level.find(paper), paper.size(), paper + ", \"slide\": 0.3, \"period\": 1.5");
        const std::string foam = R"({"kind": "block", "name": "Foam", "material": "foam", "position": [0, 0.45, 6.8], "size": [0.8, 0.9, 0.5]},)";
        level.insert(level.find(R"({"kind": "end_trigger")"), foam);
        return level;
    }
    static constexpr float CARDBOARD = 0.8f, FOAM = 0.25f;
    float TipZ() const { return knife->m_knifeModel->Position().z + knife->m_tipReach; }
};

TEST_F(ToughLevel, TheNeedCountsTheCutsOnTheWay) {
    GameManager* gm = GameManager::Instance();
    const float line = FinishLineZ(rt, KnifeController::END_OF_LEVEL_TAG);
    const float toLine = line - gm->StartPos().z - knife->m_tipReach;
    EXPECT_NEAR(NeededFill(rt, KnifeController::END_OF_LEVEL_TAG, knife->m_tipReach),
                (toLine + 2.f * CARDBOARD + FOAM) / gm->GetLevelDistance(), 1e-4f);
    // From the threshold the knife has the whole level: a way that ends within it asks no more.
    const float threshold = GameplayConfig::Instance()->MinFillThreshold;
    const float way = toLine + 2.f * CARDBOARD + FOAM;
    engine::SceneObject* end = rt.CreateObject("NearEnd");
    end->GetTransform().SetPosition(gm->StartPos() + glm::vec3(0.f, 0.f, way + 0.5f));
    gm->RegisterEnd(end);
    EXPECT_FLOAT_EQ(NeededFill(rt, KnifeController::END_OF_LEVEL_TAG, knife->m_tipReach), threshold);
    // Cuts that eat the run-out after the line ask for heat past the threshold, share for share.
    end->GetTransform().SetPosition(gm->StartPos() + glm::vec3(0.f, 0.f, way / 1.05f));
    EXPECT_NEAR(NeededFill(rt, KnifeController::END_OF_LEVEL_TAG, knife->m_tipReach), threshold + 0.05f, 1e-4f);
    // A way far longer than the level needs more than any blade holds, and says so.
    end->GetTransform().SetPosition(gm->StartPos() + glm::vec3(0.f, 0.f, toLine + knife->m_tipReach));
    EXPECT_GT(NeededFill(rt, KnifeController::END_OF_LEVEL_TAG, knife->m_tipReach), 1.f);
}

TEST_F(ToughLevel, AWellHeatedKnifePaysForEachCutOnceAndStillWins) {
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    HeatWell();
    Up();
    states()->SetState(GameStates::SUNSET);
    StepSeconds(5.f);
    EXPECT_EQ(states()->CurrentState(), GameStates::FINISHED);
    // Each block once: their halves, copies with the same resistance, start behind the tip.
    EXPECT_NEAR(knife->m_cutTravel, 2.f * CARDBOARD + FOAM, 1e-4f);
    ASSERT_NE(rt.Find("Block 1_pos"), nullptr);
    ASSERT_NE(rt.Find("Block 1_pos")->GetComponent<CutResistance>(), nullptr);
}

// The blade's trigger can split a block in the frame before the tip's step reaches its face; both
// halves then still lie ahead of the tip, and the cut must be paid for once, not once per half.
TEST_F(ToughLevel, ABlockSplitAheadOfTheTipIsPaidForOnce) {
    engine::SceneObject* block = rt.Find("Block 1");
    const auto* resistance = block->GetComponent<CutResistance>();
    ASSERT_NE(resistance, nullptr);
    const float nearZ = resistance->NearZ();
    // The slicer's copy: the same components in the same place.
    engine::SceneObject* copy = rt.CreateObject("Block 1 copy", block->GetTransform().Parent());
    copy->GetTransform().SetPosition(block->GetTransform().Position());
    auto* copied = copy->AddComponent<CutResistance>();
    copied->m_travelCost = resistance->m_travelCost;
    copied->m_drag = resistance->m_drag;
    copied->m_halfDepth = resistance->m_halfDepth;
    SliceNewObjectStep(*copy, *block);
    EXPECT_NEAR(CutResistance::TravelCost(rt, nearZ - 0.1f, nearZ + 0.1f), CARDBOARD, 1e-5f);
    EXPECT_FLOAT_EQ(CutResistance::SpeedFactor(rt, nearZ + 0.01f), 1.f - copied->m_drag) << "the halves still drag";
}

// Travel that runs out at a cardboard face stops the knife there: it cannot pay for the cut.
TEST_F(ToughLevel, ShortTravelStopsAtTheCardboardItCannotCut) {
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    Up();
    states()->SetState(GameStates::SUNSET);
    const float startTip = GameManager::Instance()->StartPos().z + knife->m_tipReach;
    const auto* block2 = rt.Find("Block 2")->GetComponent<CutResistance>();
    ASSERT_NE(block2, nullptr);
    // Enough to reach the second block's face once the first block and the foam are paid for, not more.
    const float toBlock2 = block2->NearZ() - startTip;
    knife->m_stopDistance = toBlock2 + CARDBOARD + FOAM + 0.3f;
    StepSeconds(4.f);
    ASSERT_TRUE(knife->m_reachedEnd);
    EXPECT_FALSE(knife->m_hitFinishedLine);
    // The cut is paid for as the face comes within the frame's step, so it stops within a step of it.
    EXPECT_LE(knife->m_totalMovedDistZ, toBlock2 + 1e-3f) << "stopped at the face";
    EXPECT_GT(knife->m_totalMovedDistZ, toBlock2 - 10.f / 60.f) << "stopped at the face";
    EXPECT_NEAR(knife->m_cutTravel, 2.f * CARDBOARD + FOAM, 1e-4f);
    // The end panel's track is the way to the line the knife went, not the travel its cuts used up.
    const float toLine = FinishLineZ(rt, KnifeController::END_OF_LEVEL_TAG) - startTip;
    EXPECT_NEAR(KnifeReport::WithTrack(rt).toFinish, knife->m_totalMovedDistZ / toLine, 1e-3f);
    EXPECT_EQ(CurrentScreen(), "GameOverScreen");
}

// Foam lets the knife through slowly: in game time (cuts slow time itself for a moment) the tip
// moves at under half its speed inside, at full speed on the track before it.
TEST_F(ToughLevel, FoamDragsTheKnife) {
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    HeatWell();
    Up();
    states()->SetState(GameStates::SUNSET);
    const auto* foam = rt.Find("Foam")->GetComponent<CutResistance>();
    ASSERT_NE(foam, nullptr);
    float insideZ = 0.f, insideT = 0.f, beforeZ = 0.f, beforeT = 0.f;
    for (int i = 0; i < 600 && TipZ() < foam->FarZ() + 0.05f; ++i) {
        const float tip = TipZ();
        rt.Step();
        if (!knife->m_canMove) continue;
        const float moved = TipZ() - tip, dt = engine::Time::DeltaTime();
        if (tip >= foam->NearZ() && TipZ() <= foam->FarZ()) insideZ += moved, insideT += dt;
        // The cardboard before it drags a little too: the stretch between the two.
        if (tip >= foam->NearZ() - 0.25f && TipZ() <= foam->NearZ()) beforeZ += moved, beforeT += dt;
    }
    ASSERT_GT(insideT, 0.f);
    ASSERT_GT(beforeT, 0.f);
    const float speed = GameplayConfig::Instance()->KnifeSpeed;
    EXPECT_NEAR(beforeZ / beforeT, speed, 0.05f * speed);
    EXPECT_NEAR(insideZ / insideT, 0.45f * speed, 0.05f * speed);
}

TEST_F(ToughLevel, ASlidingTargetMovesUntilItIsCut) {
    engine::SceneObject* paper = rt.Find("Paper 2");
    ASSERT_NE(paper->GetComponent<TargetMotion>(), nullptr);
    const glm::vec3 rest = paper->GetTransform().Position();
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 90; ++i) {  // one and a half seconds: one whole cycle
        rt.Step();
        lo = std::min(lo, paper->GetTransform().Position().x);
        hi = std::max(hi, paper->GetTransform().Position().x);
    }
    EXPECT_NEAR(hi - lo, 0.6f, 0.05f) << "0.3 m either side";
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    HeatWell();
    Up();
    states()->SetState(GameStates::SUNSET);
    StepSeconds(5.f);
    ASSERT_EQ(states()->CurrentState(), GameStates::FINISHED);
    // Both halves fly as cut pieces do; a motion still running would hold them on the slide. They
    // have dissolved and left the world by now, so they are looked up among the sheet's siblings.
    for (const char* name : {"Paper 2_pos", "Paper 2_neg"}) {
        engine::SceneObject* half = nullptr;
        for (engine::Transform* sibling : paper->GetTransform().Parent()->Children())
            if (sibling->Owner().Name() == name) half = &sibling->Owner();
        ASSERT_NE(half, nullptr) << name;
        EXPECT_GT(glm::distance(half->GetTransform().Position(), rest), 1.f) << name;
    }
}

TEST(TargetMotion, APendulumSwingsUpToEitherSideAndRollsWithIt) {
    TargetMotion m;
    m.m_swing = 30.f;
    m.m_swingLength = 2.f;
    m.m_period = 4.f;
    EXPECT_NEAR(m.Offset(0.f).x, 0.f, 1e-5f);
    EXPECT_NEAR(m.Offset(1.f).x, 2.f * std::sin(glm::radians(30.f)), 1e-4f) << "a quarter cycle: the far side";
    EXPECT_NEAR(m.Offset(1.f).y, 2.f * (1.f - std::cos(glm::radians(30.f))), 1e-4f) << "raised on its arc";
    EXPECT_NEAR(m.Roll(1.f), 30.f, 1e-3f);
    EXPECT_NEAR(m.Offset(3.f).x, -m.Offset(1.f).x, 1e-4f);
    EXPECT_NEAR(m.Offset(3.f).y, m.Offset(1.f).y, 1e-4f);
    // A slide and a phase: half a cycle on, the other side.
    TargetMotion s;
    s.m_slide = 0.4f;
    s.m_period = 2.f;
    s.m_phase = 0.25f;
    EXPECT_NEAR(s.Offset(0.f).x, 0.4f, 1e-5f);
    EXPECT_NEAR(s.Offset(1.f).x, -0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(s.Offset(1.f).y, 0.f);
}

}  // namespace
