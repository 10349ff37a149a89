/*
 * Drives the cosmetic unlock popup, the progress reward popup and the prize box key cell on an
 * economy rig, and compares what they report with what the managers then hold. The popups come
 * from small templates registered in SetUp, and the results of the reward popup are collected in a
 * vector through its callback. Progress is stored by ProgressRewardManager and ownership by
 * CosmeticManager, so a test usually sets progress, opens the popup, ends its flow and reads both
 * managers. Several tests stop the time scale to show that delays and animations run on real time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/ProgressRewardManager.h"
#include "framework/ui/PopUpCosmeticUnlock.h"
#include "framework/ui/PopUpProgressReward.h"
#include "framework/ui/PrizeBoxKeyCell.h"
#include "support/EconomyRig.h"

namespace {

using OVGameplay::CosmeticData;
using OVGameplay::CosmeticManager;
using OVGameplay::PopUpCosmeticUnlock;
using OVGameplay::PopUpProgressReward;
using OVGameplay::PrizeBoxKeyCell;
using OVGameplay::ProgressRewardItem;
using Result = ProgressRewardManager::Result;

// Adds a cosmetic manager with four cosmetics and the two popup templates to the economy rig. The
// cosmetics carry no unlock order, so a reward popup has a target only when a test names one
// through OpenReward.
class RewardPopUps : public economytest::EconomyRig {
protected:
    void SetUp() override {
        EconomyRig::SetUp();
        // Keep the manager's set-up inside the batch: its sub key, list and default are then all
        // filled in before EndBatch and the first Step.
        runtime->BeginBatch();
        cosmetics = runtime->CreateObject("Cosmetics")->AddComponent<CosmeticManager>();
        cosmetics->m_subKey = "knife";
        // Each id doubles as the display name, which is why the unlock popup is expected to show
        // "gold" for the id "gold". The first entry, "steel", becomes the default, so a test that
        // finds another current cosmetic knows an award set it.
        for (const char* id : {"steel", "gold", "ember", "frost"}) cosmetics->m_cosmetics.push_back(CosmeticData{id, id, {}, nullptr});
        cosmetics->m_defaultCosmetic = cosmetics->m_cosmetics.front();
        runtime->EndBatch();
        runtime->Step();
        // Registered under the same PREFAB_NAME the tests hand to ShowPopUp. The builder must put
        // the popup component on the root object and fill the references that the tests read back.
        runtime->RegisterTemplate(PopUpCosmeticUnlock::PREFAB_NAME, [](engine::Runtime& rt) {
            engine::SceneObject* o = rt.CreateObject("PopUpCosmeticUnlock");
            o->AddComponent<engine::ui::RectTransform>();
            auto* popup = o->AddComponent<PopUpCosmeticUnlock>();
            popup->m_displayName = engine::Ref<engine::ui::Text>(rt.CreateObject("Name", &o->GetTransform())->AddComponent<engine::ui::Text>());
            return o;
        });
        runtime->RegisterTemplate(PopUpProgressReward::PREFAB_NAME, [](engine::Runtime& rt) {
            engine::SceneObject* o = rt.CreateObject("PopUpProgressReward");
            o->AddComponent<engine::ui::RectTransform>();
            auto* popup = o->AddComponent<PopUpProgressReward>();
            engine::SceneObject* itemObject = rt.CreateObject("Item", &o->GetTransform());
            auto* item = itemObject->AddComponent<ProgressRewardItem>();
            auto image = [&](const char* name) {
                return engine::Ref<engine::ui::Image>(rt.CreateObject(name, &itemObject->GetTransform())->AddComponent<engine::ui::Image>());
            };
            item->m_fillImageBar = image("Bar");
            item->m_fillImageDisplay = image("Display");
            item->m_progressDisplayText =
                engine::Ref<engine::ui::Text>(rt.CreateObject("Percent", &itemObject->GetTransform())->AddComponent<engine::ui::Text>());
            popup->m_progressRewardItem = engine::Ref<ProgressRewardItem>(item);
            // Both buttons start hidden, so a test can tell that ProgressFlowComplete(true) is
            // what brings them up.
            for (auto* button : {&popup->m_rewardedVideoButton, &popup->m_noThanksButton}) {
                engine::SceneObject* b = rt.CreateObject("Button", &o->GetTransform());
                b->SetActive(false);
                *button = engine::Ref<engine::SceneObject>(b);
            }
            return o;
        });
    }
    void TearDown() override {
        // The time scale is global and several tests leave it at 0. Without this reset the next
        // test would start with its game time standing still.
        engine::Time::SetTimeScale(1.f);
        EconomyRig::TearDown();
    }
    // Advances in frames of 0.1 s until at least the given time has passed, so it can overshoot by
    // up to a frame. The waits count in full even when the time scale is 0.
    void WaitReal(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.1f) runtime->StepFor(0.1f);
    }
    // Clears the earlier results, so the vector holds only what this popup reports. The unlock id
    // has to be set before Config, because Config settles the target and may call back at once
    // with PopUpNotShown. The returned popup can therefore already be closing.
    PopUpProgressReward* OpenReward(const std::string& id) {
        results.clear();
        auto* popup = OVCore::UI::PopUpBase::ShowPopUp<PopUpProgressReward>(PopUpProgressReward::PREFAB_NAME);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->SetUnlockID(id);
        popup->Config(3, [this](Result r) { results.push_back(r); });
        return popup;
    }
    // Looks for the object in the scene, so a closed popup still counts until the frame ends. Step
    // the runtime before expecting false.
    bool RewardOpen() const { return runtime->FindObjectOfType<PopUpProgressReward>() != nullptr; }

    CosmeticManager* cosmetics = nullptr;
    std::vector<Result> results;
};

TEST_F(RewardPopUps, TheUnlockPopUpClosesAndAwardsOnRealTime) {
    engine::Time::SetTimeScale(0.f);  // the game stands still behind the popup
    int closed = 0;
    auto* popup = OVCore::UI::PopUpBase::ShowPopUp<PopUpCosmeticUnlock>(PopUpCosmeticUnlock::PREFAB_NAME);
    ASSERT_NE(popup, nullptr);
    popup->Config(cosmetics->GetCosmeticFromClientID("gold"), [&] { ++closed; }, true, true);
    EXPECT_EQ(popup->m_displayName->GetText(), "gold");
    // The popup is the only one open, and still the back key must not close it.
    PressBack();
    EXPECT_NE(runtime->FindObjectOfType<PopUpCosmeticUnlock>(), nullptr);
    WaitReal(2.3f);
    EXPECT_EQ(runtime->FindObjectOfType<PopUpCosmeticUnlock>(), nullptr);
    EXPECT_EQ(closed, 1);
    // The award does more than unlock: it also makes the cosmetic the current one.
    EXPECT_EQ(cosmetics->GetClientIDOfCurrentCosmetic(), "gold");
}

// Closing by the button takes a different path from the timed close: the callback is not run, and
// the award follows the last Config argument. The second press and the timer that runs out later
// must not change either outcome.
TEST_F(RewardPopUps, TheCloseButtonAwardsOnceWithoutTheCallback) {
    const struct {
        const char* id;
        bool award;
    } cases[] = {{"ember", true}, {"frost", false}};
    for (const auto& c : cases) {
        int closed = 0;
        auto* popup = OVCore::UI::PopUpBase::ShowPopUp<PopUpCosmeticUnlock>(PopUpCosmeticUnlock::PREFAB_NAME);
        ASSERT_NE(popup, nullptr);
        popup->Config(cosmetics->GetCosmeticFromClientID(c.id), [&] { ++closed; }, true, c.award);
        popup->OnCloseButtonPressed();
        popup->OnCloseButtonPressed();
        WaitReal(2.5f);  // the timed close finds it closed
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(cosmetics->HasUnlockedCosmetic(c.id), c.award);
        // "ember" in both passes: the first awards it, and the second closes "frost" without an
        // award and so leaves the current cosmetic alone.
        EXPECT_EQ(cosmetics->GetClientIDOfCurrentCosmetic(), "ember");
    }
}

// The cosmetics define no unlock order, so without an unlock id there is no target at all.
TEST_F(RewardPopUps, WithoutATargetTheRewardPopUpReportsNotShown) {
    for (const std::string id : {"", "plastic"}) {
        OpenReward(id);
        // Read before any frame has run, so the result must come from within Config. The object
        // itself goes with the Step that follows.
        EXPECT_EQ(results, std::vector<Result>{Result::PopUpNotShown}) << id;
        runtime->Step();
        EXPECT_FALSE(RewardOpen()) << id;
        EXPECT_FALSE(PopUpProgressReward::IsShowing()) << id;
    }
    int calls = 0;
    ProgressRewardManager::Instance()->TryDoUnlockFlow(0, [&](Result r) {
        EXPECT_EQ(r, Result::PopUpNotShown);
        ++calls;
    });
    // A null callback has to be accepted; the count stays at the 1 made by the call before it.
    ProgressRewardManager::Instance()->TryDoUnlockFlow(0, nullptr);
    EXPECT_EQ(calls, 1);
}

// Without cosmetics in the scene the popups make no manager of their own (it would save empty lists).
TEST_F(RewardPopUps, WithoutACosmeticManagerNothingIsMadeOrSaved) {
    // Destroyed on the spot, so the manager is already gone when the popups below look for it.
    runtime->DestroyImmediate(&cosmetics->Owner());
    OpenReward("gold");
    EXPECT_EQ(results, std::vector<Result>{Result::PopUpNotShown});
    engine::LogCapture logs;
    auto* popup = OVCore::UI::PopUpBase::ShowPopUp<PopUpCosmeticUnlock>(PopUpCosmeticUnlock::PREFAB_NAME);
    ASSERT_NE(popup, nullptr);
    // The data is built by hand since there is no manager left to look "gold" up in. Awarding is
    // asked for, so the close has to cope with having nobody to award through.
    popup->Config(CosmeticData{"gold", "gold", {}, nullptr}, nullptr, false, true);
    popup->OnCloseButtonPressed();
    runtime->Step();
    EXPECT_EQ(CosmeticManager::InstanceIfExists(), nullptr);
    // The award that could not be made is reported as an error naming the cosmetic.
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "no cosmetic manager to award gold"));
}

TEST_F(RewardPopUps, TheItemShowsRoundedPercentAndClampedFills) {
    // Halves round to the even number: 42.5 gives 42% and 43.5 gives 44%. The bar keeps the
    // unrounded share, so 99.9 reads 100% while the fill is 0.999. A negative value shows as 0%
    // with an empty bar, without a minus sign.
    const struct {
        float progress;
        const char* text;
        float bar;
    } cases[] = {{42.5f, "42%", 0.425f}, {43.5f, "44%", 0.435f}, {0.f, "0%", 0.f}, {99.9f, "100%", 0.999f}, {-0.5f, "0%", 0.f}};
    for (const auto& c : cases) {
        ProgressRewardManager::SetNewProgressForClientID("gold", c.progress);
        PopUpProgressReward* popup = OpenReward("gold");
        ASSERT_NE(popup, nullptr);
        ProgressRewardItem* item = popup->m_progressRewardItem.Get();
        EXPECT_EQ(item->m_progressDisplayText->GetText(), c.text) << c.progress;
        EXPECT_FLOAT_EQ(item->m_fillImageBar->m_fillAmount, c.bar) << c.progress;
        // The display image covers what the bar leaves: at 42.5 the bar is 0.425 and this one
        // 0.575.
        EXPECT_FLOAT_EQ(item->m_fillImageDisplay->m_fillAmount, 1.f - c.bar) << c.progress;
        EXPECT_TRUE(PopUpProgressReward::IsShowing());
        popup->Close();
        runtime->Step();
    }
    EXPECT_FALSE(ProgressRewardManager::HasProgressedEnoughToUnlock("gold"));
    ProgressRewardManager::SetNewProgressForClientID("gold", 100.f);
    EXPECT_TRUE(ProgressRewardManager::HasProgressedEnoughToUnlock("gold"));
    PopUpProgressReward* popup = OpenReward("gold");
    // Past the end both fills are clamped, the bar to 1 and the display to 0, rather than 1.5 and
    // -0.5.
    popup->m_progressRewardItem->ShowProgress(150.f);
    EXPECT_FLOAT_EQ(popup->m_progressRewardItem->m_fillImageBar->m_fillAmount, 1.f);
    EXPECT_FLOAT_EQ(popup->m_progressRewardItem->m_fillImageDisplay->m_fillAmount, 0.f);
}

// A target already at 100 when the popup opens counts as left over: it is marked skipped and its
// progress goes back to 0. The popup still opens for it, since the id was named, and shows 0%.
TEST_F(RewardPopUps, AFinishedTargetLeftFromBeforeIsSkippedAndStartsAgain) {
    ProgressRewardManager::SetNewProgressForClientID("gold", 100.f);
    PopUpProgressReward* popup = OpenReward("gold");
    EXPECT_TRUE(cosmetics->HasSkippedCosmetic("gold"));
    EXPECT_FLOAT_EQ(ProgressRewardManager::GetRewardProgressFromClientID("gold"), 0.f);
    EXPECT_EQ(popup->m_progressRewardItem->m_progressDisplayText->GetText(), "0%");
}

TEST_F(RewardPopUps, StillLockedClosesAfterTheDelayInRealTime) {
    ProgressRewardManager::SetNewProgressForClientID("gold", 60.f);
    PopUpProgressReward* popup = OpenReward("gold");
    engine::Time::SetTimeScale(0.f);
    popup->ProgressFlowComplete(false);
    // No result after about 1.8 s and one after about 2.2 s, so the delay must end between the
    // two. The time scale is 0 throughout, so a delay on game time would never end.
    WaitReal(1.8f);
    EXPECT_TRUE(results.empty());
    WaitReal(0.4f);
    EXPECT_EQ(results, std::vector<Result>{Result::RewardInProgress});
    runtime->Step();
    EXPECT_FALSE(RewardOpen());
    EXPECT_FALSE(cosmetics->HasUnlockedCosmetic("gold"));
}

TEST_F(RewardPopUps, AtTheTargetThePlayerTakesOrDeclinesTheShownCosmetic) {
    std::vector<std::string> offered;
    // The vector's address serves as the key for both Add and Remove. The handler captures locals,
    // so it must be removed before the test returns.
    ProgressRewardManager::ItemAtTargetPercent.Add(&offered, [&](const std::string& id) { offered.push_back(id); });
    for (bool take : {true, false}) {
        const std::string id = take ? "gold" : "ember";
        // Set below the target first and raised to 100 only once the popup is open. Opened at 100,
        // the cosmetic would be skipped and its progress reset before the player could choose.
        ProgressRewardManager::SetNewProgressForClientID(id, 80.f);
        PopUpProgressReward* popup = OpenReward(id);
        EXPECT_FALSE(popup->m_rewardedVideoButton->ActiveSelf());
        popup->m_progressRewardItem->ShowProgress(100.f);  // the caller's fill reached the target
        ProgressRewardManager::SetNewProgressForClientID(id, 100.f);
        popup->ProgressFlowComplete(true);
        EXPECT_TRUE(popup->m_rewardedVideoButton->ActiveSelf());
        EXPECT_TRUE(popup->m_noThanksButton->ActiveSelf());
        if (take) popup->OnRewardVideoComplete();
        else popup->OnNoThanksPressed();
        popup->OnNoThanksPressed();  // a second press after the result changes nothing
        EXPECT_EQ(results, std::vector<Result>{take ? Result::AdRewardShown : Result::RewardRejected});
        EXPECT_EQ(cosmetics->HasUnlockedCosmetic(id), take);
        EXPECT_EQ(cosmetics->HasSkippedCosmetic(id), !take);
        // Taking the cosmetic leaves its progress at 100; declining marks it skipped and sets it
        // back to 0.
        EXPECT_FLOAT_EQ(ProgressRewardManager::GetRewardProgressFromClientID(id), take ? 100.f : 0.f);
        runtime->Step();
        EXPECT_FALSE(RewardOpen());
    }
    // "ember" was declined in the second pass, so the "gold" taken in the first stays current.
    EXPECT_EQ(cosmetics->GetClientIDOfCurrentCosmetic(), "gold");
    EXPECT_EQ(offered, (std::vector<std::string>{"gold", "ember"}));
    ProgressRewardManager::ItemAtTargetPercent.Remove(&offered);
}

class KeyCell : public economytest::EconomyRig {
protected:
    // Builds a cell whose state names go both into the animator's controller and into the UI
    // animator's list. Without the awarded state it is missing from both, which gives a key that
    // has nothing to play. The Step at the end lets the components run a frame before the test
    // uses them.
    PrizeBoxKeyCell* Cell(bool withAwardedState) {
        auto controller = std::make_shared<engine::AnimatorController>();
        auto clip = [](float length) {
            auto c = std::make_shared<engine::AnimationClip>();
            c->length = length;
            return c;
        };
        controller->AddState(PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYIDLE, clip(1.f));
        if (withAwardedState) controller->AddState(PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYAWARDED, clip(0.5f));
        engine::SceneObject* o = runtime->CreateObject("Key");
        auto* animator = o->AddComponent<engine::Animator>();
        animator->SetController(controller);
        // Needed by the test that sets the time scale to 0: on scaled time the awarded clip would
        // not advance and its callback would not come.
        animator->m_unscaledTime = true;
        auto* ui = o->AddComponent<OVCore::UI::UIAnimator>();
        ui->AddState(PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYIDLE);
        if (withAwardedState) ui->AddState(PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYAWARDED);
        auto* cell = o->AddComponent<PrizeBoxKeyCell>();
        cell->m_anim = engine::Ref<OVCore::UI::UIAnimator>(ui);
        runtime->Step();
        return cell;
    }
};

TEST_F(KeyCell, TheAwardedAnimationCallsBackWhenItEnds) {
    PrizeBoxKeyCell* cell = Cell(true);
    int calls = 0;
    engine::Time::SetTimeScale(0.f);
    cell->PlayRewardedAnim([&] { ++calls; });
    // Ten frames make 0.2 s, short of the 0.5 s awarded clip. The 40 that follow bring the total
    // to 1 s, well past its end.
    for (int i = 0; i < 10; ++i) runtime->StepFor(0.02f);
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < 40; ++i) runtime->StepFor(0.02f);
    // This fixture has no TearDown of its own to restore the global scale, so the test does it
    // before its last checks.
    engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(cell->IsRewardPending());
}

TEST_F(KeyCell, AKeyThatCannotAnimateStillCallsBackOnce) {
    const struct {
        const char* name;
        bool state;
        bool hidden;
        bool useDuring;
    } cases[] = {
        {"no awarded state", false, false, false},
        {"hidden cell", true, true, false},
        {"used before the end", true, false, true},
    };
    for (const auto& c : cases) {
        PrizeBoxKeyCell* cell = Cell(c.state);
        // Using the key first is what hides the cell, so the animation is asked for on a cell
        // already out of sight.
        if (c.hidden) cell->UseKey();
        int calls = 0;
        cell->PlayRewardedAnim([&] { ++calls; });
        if (c.useDuring) {
            runtime->StepFor(0.1f);
            EXPECT_EQ(calls, 0) << c.name;
            cell->UseKey();
        }
        // Runs 1.2 s, longer than the 0.5 s clip, so a second call from the clip's end would show
        // up in the count.
        for (int i = 0; i < 60; ++i) runtime->StepFor(0.02f);
        EXPECT_EQ(calls, 1) << c.name;
    }
}

}  // namespace
