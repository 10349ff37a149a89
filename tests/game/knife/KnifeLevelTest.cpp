#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Material.h"
#include "game/knife/BendMesh.h"
#include "game/knife/BlowTorchController.h"
#include "game/knife/DifficultyReport.h"
#include "game/knife/KnifeReport.h"
#include "game/knife/KnifeFeel.h"
#include "game/knife/Sliceable.h"
#include "tests/game/knife/KnifeLevelFixture.h"

namespace {

TEST_F(KnifeLevel, WellHeatedKnifeCutsEverythingAndCompletesTheLevel) {
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    HeatWell();
    Up();
    EXPECT_GE(knife->m_filledAmount, 0.9f) << "a sweep over the whole blade fills it";
    EXPECT_LT(knife->m_burntAmount, 0.05f) << "a moving flame stays cool";
    EXPECT_FALSE(knife->m_burnt);

    states()->SetState(GameStates::SUNSET);
    EXPECT_GE(knife->m_stopDistance, 14.f) << "enough fill travels the whole level";
    EXPECT_NEAR(knife->m_stopDistance, 14.f * (1.f + knife->EffectiveFill() - GameplayConfig::Instance()->MinFillThreshold), 1e-3f)
        << "and heat past the threshold more";
    StepSeconds(4.f);
    EXPECT_EQ(states()->CurrentState(), GameStates::FINISHED);
    EXPECT_TRUE(knife->m_hitFinishedLine);
    EXPECT_EQ(CurrentScreen(), "LevelCompleteScreen");
    EXPECT_EQ(knife->m_spawnedVFX.size(), 1u) << "chips fly where the knife stabs";

    // Both blocks were cut, their halves tagged, bent, released and reported once each.
    for (const char* name : {"Block 1", "Block 2"}) {
        engine::SceneObject* pos = rt.Find(std::string(name) + "_pos");
        engine::SceneObject* neg = rt.Find(std::string(name) + "_neg");
        ASSERT_NE(pos, nullptr) << name;
        ASSERT_NE(neg, nullptr) << name;
        EXPECT_EQ(pos->GetComponent<SlicedTag>()->SideTag, SlicedTag::Side::POS);
        EXPECT_EQ(neg->GetComponent<SlicedTag>()->SideTag, SlicedTag::Side::NEG);
        for (engine::SceneObject* half : {pos, neg}) {
            auto* bend = half->GetComponent<BendMesh>();
            EXPECT_TRUE(bend->m_sliced && bend->m_exited && bend->m_physicsEnabled) << half->Name();
            EXPECT_FALSE(half->GetComponent<engine::Rigidbody>()->IsKinematic()) << half->Name();
            EXPECT_FALSE(bend->m_collider->IsTrigger()) << half->Name();
        }
    }
    EXPECT_EQ(slicedEvents, 8) << "a cut event per half, of the sheets as of the blocks";
    // Paper halves flew apart (SliceStep), dissolved within the seconds since, and left the world.
    EXPECT_EQ(rt.Find("Paper 1_pos"), nullptr);
    EXPECT_EQ(rt.Find("Paper 1_neg"), nullptr);
}

TEST_F(KnifeLevel, ShortTravelStopsBeforeTheEndAndLosesTheLevel) {
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    for (int i = 0; i < 20; ++i) Frame({-14.f, 0.f});  // a quick stroke over a little of the blade
    Up();
    const float fill = knife->m_filledAmount;
    ASSERT_GT(fill, 0.1f);
    ASSERT_LT(fill, 0.6f) << "the end trigger 9 m into a 14 m level needs a fill of 0.64";
    states()->SetState(GameStates::SUNSET);
    EXPECT_NEAR(knife->m_stopDistance, 14.f * (fill - knife->m_burntAmount * GameplayConfig::Instance()->BurntPower), 1e-3f);
    StepSeconds(3.5f);
    EXPECT_TRUE(knife->m_reachedEnd);
    EXPECT_FALSE(knife->m_hitFinishedLine);
    EXPECT_NEAR(knife->m_totalMovedDistZ, knife->m_stopDistance, 0.2f) << "it stops once its travel is used up";
    const float toLine = FinishLineZ(rt, KnifeController::END_OF_LEVEL_TAG) - GameManager::Instance()->StartPos().z - knife->m_tipReach;
    EXPECT_NEAR(KnifeReport::WithTrack(rt).toFinish, knife->m_totalMovedDistZ / toLine, 1e-3f) << "the track is counted to the line";
    EXPECT_NE(states()->CurrentState(), GameStates::FINISHED);
    EXPECT_FALSE(knife->m_rigid->IsKinematic()) << "the stopped knife tumbles physically";
    EXPECT_EQ(CurrentScreen(), "GameOverScreen");
}

TEST_F(KnifeLevel, BurntKnifeDropsItsBottomFlipsBrokenAndLosesWithoutTravelling) {
    int snapped = 0;
    KnifeFeelEvents::BladeSnappedEvent.Add(&snapped, [&] { ++snapped; });
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    Overheat();
    Up();
    StepSeconds(0.5f);
    KnifeFeelEvents::BladeSnappedEvent.Remove(&snapped);
    EXPECT_EQ(snapped, 1) << "the sounds and the haptics hear the blade break, once";
    EXPECT_TRUE(knife->m_burnt);
    EXPECT_GT(knife->m_burntAmount, KnifeController::BURNT_TRIGGER_PERC);
    EXPECT_TRUE(knife->m_knifeBottom->m_generatedRigidbody) << "the bottom dropped off at once";
    EXPECT_EQ(knife->m_knifeBottom->GetTransform().Parent(), nullptr);

    const float startZ = knife->GetTransform().Position().z;
    states()->SetState(GameStates::SUNSET);
    const auto* requested = knife->m_animator->IncomingState();
    ASSERT_NE(requested, nullptr);
    EXPECT_EQ(requested->animationName, KnifeController::ANIM_FLIP_BROKEN);
    StepSeconds(3.f);
    EXPECT_EQ(knife->m_totalMovedDistZ, 0.f);
    EXPECT_NEAR(knife->GetTransform().Position().z, startZ, 0.3f) << "thrown, not driven";
    EXPECT_EQ(knife->m_spawnedVFX.size(), 1u) << "the throw event of the broken flip fired";
    EXPECT_EQ(CurrentScreen(), "GameOverScreen");

    // The next level starts clean: the bottom is back in place, the chips and the paint are gone.
    engine::Transform& bottom = knife->m_knifeBottom->GetTransform();
    states()->SetState(GameStates::INTRO);
    rt.Step();
    EXPECT_EQ(bottom.Parent(), knife->m_knifeBottom->m_originalParent.Get());
    EXPECT_NEAR(glm::distance(bottom.LocalPosition(), knife->m_knifeBottom->m_originalLocalPos), 0.f, 1e-5f);
    EXPECT_EQ(bottom.Owner().GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(knife->m_spawnedVFX.empty());
    EXPECT_FALSE(knife->m_burnt);
    EXPECT_EQ(knife->TotalFilledAmount(), 0.f);
    EXPECT_EQ(knife->TotalBurntAmount(), 0.f);
    for (const auto& c : knife->m_channelCounters) {
        EXPECT_EQ(c->AlphaCount(), 0);
        EXPECT_EQ(c->Counts(), engine::CountChannels(c->Owner().GetComponent<engine::PaintableTexture>()->Texture(), c->Threshold()))
            << "the incremental counts agree with a full recount after the clear";
    }
}

}  // namespace

namespace {

// Frames until `done` holds, at most `limit`; the number of frames taken, or -1.
template <class Pred>
int FramesUntil(engine::Runtime& rt, Pred done, int limit) {
    // The condition is tested before each step, so one that already holds gives 0. The test after
    // the loop catches a condition that comes true on the last allowed frame and gives `limit`,
    // not -1.
    for (int i = 0; i < limit; ++i) {
        if (done()) return i;
        rt.Step();
    }
    return done() ? limit : -1;
}

TEST_F(KnifeLevel, FlightsAndPausesKeepTheirTimesAndEndPoses) {
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    HeatWell();
    Up();
    engine::Transform* model = knife->m_knifeModel.Get();
    ASSERT_NE(model, nullptr);
    GameManager* gm = GameManager::Instance();
    // The model flies to points m_heightOffset above the markers, so each expected end pose adds
    // this offset.
    const glm::vec3 up(0.f, knife->m_heightOffset, 0.f);

    // Back to the start marker in 0.5 s, then a 0.5 s pause before it drives.
    states()->SetState(GameStates::SUNSET);
    // The checks sit on either side of the limits: at 0.55 s the flight is over, at 0.95 s the
    // pause still holds, and at 1.05 s the knife may move.
    StepSeconds(0.55f);
    EXPECT_NEAR(glm::distance(model->Position(), gm->StartPos() + up), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(model->EulerAngles()), 0.f, 1e-3f);
    EXPECT_FALSE(knife->m_canMove);
    StepSeconds(0.4f);
    EXPECT_FALSE(knife->m_canMove) << "still pausing at 0.95 s";
    StepSeconds(0.1f);
    EXPECT_TRUE(knife->m_canMove);

    // The jump into the stab target takes 1.5 s and only then shows the level-complete screen.
    ASSERT_GE(FramesUntil(rt, [&] { return states()->CurrentState() == GameStates::FINISHED; }, 300), 0);
    EXPECT_FALSE(knife->m_canMove);
    // The time counts from the frame that reached FINISHED, so 1.4 s and 1.55 s enclose the end of
    // the jump.
    StepSeconds(1.4f);
    EXPECT_NE(CurrentScreen(), "LevelCompleteScreen") << "still in the air at 1.4 s";
    StepSeconds(0.15f);
    EXPECT_EQ(CurrentScreen(), "LevelCompleteScreen");
    EXPECT_NEAR(glm::distance(model->Position(), gm->StabObjectPos() + up), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(model->EulerAngles()), 0.f, 1e-3f);

    // It stands stuck in the target: tip down, half the blade below the stab point, the handle above.
    StepSeconds(0.4f);
    // The model itself ends with zero rotation, as checked above; the tip-down pose is on its
    // Pivot child, so the blade has to be measured there.
    engine::Transform* pivot = model->Find("Pivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_LT(pivot->Forward().y, -0.99f);
    // The tip lies 0.62 along the pivot's forward axis, and half of that is the 0.31 expected
    // below the stab point.
    const glm::vec3 tip = pivot->TransformPoint({0.f, 0.f, 0.62f});
    EXPECT_NEAR(tip.y, gm->StabObjectPos().y - 0.31f, 0.03f);
    EXPECT_NEAR(tip.z, gm->StabObjectPos().z, 0.03f);
    // With the tip at -0.31 the pivot's origin is at about +0.31 and this handle point at about
    // +0.61, well over the bound.
    EXPECT_GT(pivot->TransformPoint({0.f, 0.f, -0.3f}).y, gm->StabObjectPos().y + 0.4f);
}

// The track's top is at y = 0. A knife that ran out of travel tumbles to rest on it (the game-over
// camera films it lying there), and thrown paper halves slide on it until they leave its side.
TEST_F(KnifeLevel, StoppedKnifeAndThrownPaperStayOnTheTrack) {
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    for (int i = 0; i < 20; ++i) Frame({-14.f, 0.f});
    Up();
    states()->SetState(GameStates::SUNSET);
    // Starts above the 0.4 bound and can only be lowered, by a half that is over the track.
    float lowestPaperOverTrack = 1.f;
    // The halves do not exist until the first sheet is cut, so a null result is normal in early
    // frames. Beyond 0.6 m sideways a half has left the track and may fall, so its height no
    // longer counts.
    auto watchPaper = [&] {
        for (const char* name : {"Paper 1_pos", "Paper 1_neg"})
            if (engine::SceneObject* half = rt.Find(name); half && std::abs(half->GetTransform().Position().x) < 0.6f)
                lowestPaperOverTrack = std::min(lowestPaperOverTrack, half->GetTransform().Position().y);
    };
    for (int i = 0; i < 600 && !knife->m_reachedEnd; ++i) {
        rt.Step();
        watchPaper();
    }
    ASSERT_TRUE(knife->m_reachedEnd);
    ASSERT_NE(rt.Find("Paper 1_pos"), nullptr) << "the knife got past the first sheet";
    // Taken on the frame of the stop, so the distance below measures the tumble alone.
    const glm::vec3 stoppedAt = knife->m_knifeModel->Position();
    float lowestKnife = stoppedAt.y;
    for (int i = 0; i < 120; ++i) {
        rt.Step();
        watchPaper();
        lowestKnife = std::min(lowestKnife, knife->m_knifeModel->Position().y);
    }
    EXPECT_GT(lowestKnife, 0.f) << "the knife never sinks below the track's top";
    EXPECT_LT(glm::distance(knife->m_knifeModel->Position(), stoppedAt), 1.5f) << "it slides a little, not away";
    EXPECT_GT(lowestPaperOverTrack, 0.4f) << "a 1 m sheet's half stands on the track while over it";
}

TEST_F(KnifeLevel, GameOverScreenFollowsTheStopByOneAndAHalfSeconds) {
    states()->SetState(GameStates::KNIFE_HEATING);
    Down();
    for (int i = 0; i < 20; ++i) Frame({-14.f, 0.f});
    Up();
    states()->SetState(GameStates::SUNSET);
    // Stepping to the exact frame of the stop lets the 1.4 s and 1.55 s checks enclose the 1.5 s
    // delay, however long the drive was.
    ASSERT_GE(FramesUntil(rt, [&] { return knife->m_reachedEnd; }, 600), 0);
    EXPECT_FALSE(knife->m_canMove);
    EXPECT_FALSE(knife->m_triggerColliders.front()->IsTrigger()) << "a stopped knife is solid";
    StepSeconds(1.4f);
    EXPECT_NE(CurrentScreen(), "GameOverScreen");
    StepSeconds(0.15f);
    EXPECT_EQ(CurrentScreen(), "GameOverScreen");
}

}  // namespace

namespace {

// The blade's scale: paint laid over every texel of both blade pieces measures a fill of 1 (a
// thoroughly heated blade), and the same blade scorched all over measures a burn of one half.
TEST_F(KnifeLevel, AThoroughlyHeatedBladeMeasuresAFullFill) {
    auto paintAll = [&](glm::vec4 colour) {
        // A sphere of radius 5 around each piece is far larger than the blade, so no texel is left
        // out.
        for (const auto& piece : knife->m_knifePieces) {
            auto* paint = piece->Owner().GetComponent<engine::PaintableTexture>();
            ASSERT_NE(paint, nullptr);
            paint->PaintSphere(piece->Position(), 5.f, colour);
        }
        rt.Step();
    };
    // Red and green are both high here, so both channels count the same texels and their
    // difference, the burn, is zero although the two values differ.
    paintAll({1.f, 0.9f, 0.4f, 1.f});
    EXPECT_NEAR(knife->TotalFilledAmount(), 1.f, 0.03f);
    EXPECT_NEAR(knife->TotalBurntAmount(), 0.f, 1e-6f);
    // Green is now too low to be counted while red still is, so each painted texel adds to the
    // burn. Alpha stays 1 and the fill does not change. Fill is alpha share × 8, so a full fill
    // means 1/8 of a texture on average; with two equal textures the burn is (1/8 + 1/8) / 0.5 =
    // 0.5.
    paintAll({0.6f, 0.05f, 0.05f, 1.f});
    EXPECT_NEAR(knife->TotalFilledAmount(), 1.f, 0.03f);
    EXPECT_NEAR(knife->TotalBurntAmount(), 0.5f, 0.02f);
}

// Nothing in the game undoes a stroke, so the blade keeps no copies of itself: each stroke used to
// copy the whole paint texture for an undo that never came.
TEST_F(KnifeLevel, HeatingStrokesKeepNoUndoCopiesOfTheBlade) {
    states()->SetState(GameStates::KNIFE_HEATING);
    rt.Step();
    for (int stroke = 0; stroke < 3; ++stroke) {
        Down();
        for (int i = 0; i < 10; ++i) Frame({-14.f, 0.f});
        Up();
    }
    ASSERT_GT(knife->TotalFilledAmount(), 0.f) << "the strokes never reached the blade";
    for (const auto& piece : knife->m_knifePieces) {
        auto* paint = piece->Owner().GetComponent<engine::PaintableTexture>();
        ASSERT_NE(paint, nullptr);
        EXPECT_FALSE(paint->CanUndo()) << piece->Owner().Name();
    }
}

}  // namespace

// A knife whose travel runs out just short of the finish line lost: the push it gets when it stops
// must not slide it onto the line, however close it stopped.
TEST_F(KnifeLevel, AKnifeOutOfTravelComesToRestShortOfTheFinishLine) {
    const float line = FinishLineZ(rt, KnifeController::END_OF_LEVEL_TAG);
    ASSERT_FALSE(std::isnan(line));
    for (float shortBy : {0.3f, 0.08f}) {
        SCOPED_TRACE("stopped " + std::to_string(shortBy) + " m short");
        states()->SetState(GameStates::INTRO);
        rt.Step();
        states()->SetState(GameStates::KNIFE_HEATING);
        rt.Step();
        states()->SetState(GameStates::SUNSET);
        // The travel that brings the tip to the line, less a little.
        knife->m_stopDistance = line - GameManager::Instance()->StartPos().z - knife->m_tipReach - shortBy;
        StepSeconds(4.f);
        ASSERT_TRUE(knife->m_reachedEnd);
        EXPECT_FALSE(knife->m_hitFinishedLine);
        EXPECT_LT(knife->m_knifeModel->Position().z + knife->m_tipReach, line) << "the tip rests on the line";
        EXPECT_EQ(CurrentScreen(), "GameOverScreen");
    }
}
