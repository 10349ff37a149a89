// The knife shop and the rewards: what each look's row says and does, buying through the bank, looks
// that come with a level (and their popup), the knife dressed in the worn look, a bought look kept
// across runs, and the prize box.
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/knife/KnifeCosmetics.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/ui/PopUpCosmeticUnlock.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/AutoplayBot.h"
#include "game/meta/KnifeLookWearer.h"
#include "game/meta/KnifeShopRow.h"
#include "game/meta/LevelUpPopUp.h"
#include "game/meta/NewBestTag.h"
#include "game/meta/PrizeBox.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "game/flow/GameStateManager.h"
#include "framework/gameplay/progression/ExperienceManager.h"
#include "framework/core/Orvane.h"
#include "game/meta/ProgressionLoop.h"
#include "support/TempDir.h"

namespace {

using LookState = ProgressionLoop::LookState;
using OVGameplay::SimpleBank;

// Checks the knife looks and the rewards, from the words on a shop row to whole runs of the game.
// Most tests share a fixture that can quit and start again on the same data folder, which is how
// purchases, keys and levels are shown to persist. Wins are mostly simulated by raising the
// level-complete event and then advancing the progress, in that order, and the tests then look for
// the popup this brings up. Coins, looks and popups are read back through the live singletons and
// scene objects, so pointers taken before a restart must be fetched again.
TEST(KnifeShopRow, SaysWhatALookIsAndWhatItsButtonDoes) {
    // The fields are id, price and level. gold has only a price, ember only a level, and odd has
    // neither, which is the case where a locked row has no level to name and says just LOCKED.
    const ProgressionLoop::Look gold{"knife_gold", 400, 0}, ember{"knife_ember", 0, 5}, odd{"odd", 0, 0};
    struct Case {
        LookState state;
        const ProgressionLoop::Look& look;
        const char* text;
        const char* action;
    } cases[] = {
        {LookState::EQUIPPED, gold, "WORN", ""},
        {LookState::OWNED, gold, "OWNED", "WEAR"},
        {LookState::FOR_SALE, gold, "$400", "BUY"},
        {LookState::LOCKED, ember, "LEVEL 5", ""},
        {LookState::LOCKED, odd, "LOCKED", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KnifeShopRow::StateText(c.state, c.look), c.text) << c.text;
        // The button text depends on the state alone. An empty text means there is nothing to
        // press for, as with a look already worn or still locked.
        EXPECT_EQ(KnifeShopRow::ActionText(c.state), c.action) << c.text;
    }
}

// The game with the progression on, over a data folder a test may start again.
class ProgressionRun : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        // The game is shut down before the config is cleared, so it does not lose its config while
        // it is still running.
        rt.reset();
        GameplayConfig::SetInstance(nullptr);
    }
    void Start() {
        // The old runtime must be gone before a new one opens the same folder. The folder itself
        // is kept, so whatever the last run saved is what the new one loads.
        rt.reset();
        GameplayConfig::SetInstance(nullptr);
        engine::RuntimeOptions o;
        o.dataDir = dir.Path();
        o.contentDir = content::ContentDir();
        rt = std::make_unique<engine::Runtime>(o);
        content::StartGame(*rt);
        rt->RunFrames(3);
        // Fetched anew on each start, because the previous pointer belonged to the runtime that
        // was just destroyed.
        loop = ProgressionLoop::InstanceIfExists();
        ASSERT_NE(loop, nullptr);
        ASSERT_NE(OVGameplay::CosmeticManager::InstanceIfExists(), nullptr);
    }
    // Quitting saves, as closing the game does.
    void Restart() {
        // Any object pointer a test took before this call dangles afterwards; only loop is renewed
        // by Start.
        rt->Quit();
        Start();
    }
    // Searches the scene on each call, so it also finds the right wearer after a restart. Null
    // when there is none.
    KnifeLookWearer* Wearer() { return rt->FindObjectOfType<KnifeLookWearer>(); }
    // An unknown id gives the first look, so there is always an entry to refer to as long as the
    // list is not empty.
    static const content::KnifeLook& LookOf(const std::string& id) {
        for (const content::KnifeLook& l : content::KnifeLooks())
            if (l.id == id) return l;
        return content::KnifeLooks().front();
    }

    testsupport::TempDir dir;
    std::unique_ptr<engine::Runtime> rt;
    ProgressionLoop* loop = nullptr;
};

TEST_F(ProgressionRun, TheFiveLooksStartWithTheSteelWornAndTheRestForSaleOrForALevel) {
    ASSERT_EQ(loop->m_looks.size(), 5u);
    EXPECT_EQ(loop->StateOf("knife_steel"), LookState::EQUIPPED);
    EXPECT_EQ(loop->StateOf("knife_gold"), LookState::FOR_SALE);
    EXPECT_EQ(loop->StateOf("knife_ember"), LookState::LOCKED);
    EXPECT_EQ(loop->StateOf("knife_frost"), LookState::FOR_SALE);
    EXPECT_EQ(loop->StateOf("knife_jade"), LookState::LOCKED);
    // An id that is not in the list counts as locked, so it can be neither bought nor worn.
    EXPECT_EQ(loop->StateOf("no_such_look"), LookState::LOCKED);
    EXPECT_EQ(Wearer()->Worn(), "knife_steel");
}

TEST_F(ProgressionRun, BuyingGoesThroughTheBankAndWearsTheLook) {
    SimpleBank* bank = SimpleBank::Instance();
    bank->OverrideMoney(399);
    EXPECT_FALSE(loop->BuyLook("knife_gold")) << "one coin short";
    EXPECT_EQ(bank->Money(), 399);
    EXPECT_EQ(loop->StateOf("knife_gold"), LookState::FOR_SALE);
    // The bank holds 399 and ember's price is 0, so it is the state that refuses the sale and not
    // the balance: only a look that is for sale can be bought.
    EXPECT_FALSE(loop->BuyLook("knife_ember")) << "a look for a level is not sold";
    EXPECT_FALSE(loop->EquipLook("knife_gold")) << "nor worn before it is owned";

    bank->OverrideMoney(400);
    // Buying also equips. Only one look is worn at a time, so steel drops back to owned.
    EXPECT_TRUE(loop->BuyLook("knife_gold"));
    EXPECT_EQ(bank->Money(), 0);
    EXPECT_EQ(loop->StateOf("knife_gold"), LookState::EQUIPPED);
    EXPECT_EQ(loop->StateOf("knife_steel"), LookState::OWNED);
    EXPECT_FALSE(loop->BuyLook("knife_gold")) << "bought once";
    EXPECT_EQ(bank->Money(), 0);

    // The playing knife wears it, and the steel again when that is worn.
    KnifeLookWearer* wearer = Wearer();
    ASSERT_NE(wearer, nullptr);
    // No frames run between the purchase and these checks, so the wearer has to recolour the knife
    // at once and not on a later update.
    EXPECT_EQ(wearer->Worn(), "knife_gold");
    ASSERT_FALSE(wearer->m_surfaces.empty());
    EXPECT_EQ(wearer->m_surfaces.front()->m_baseColor, LookOf("knife_gold").blade);
    EXPECT_EQ(wearer->m_handle->m_color, LookOf("knife_gold").handle);
    ASSERT_TRUE(loop->EquipLook("knife_steel"));
    EXPECT_EQ(wearer->m_surfaces.front()->m_baseColor, LookOf("knife_steel").blade) << "the knife as it was built";
}

TEST_F(ProgressionRun, TheShopRowsBuyAndWear) {
    SimpleBank::Instance()->OverrideMoney(1000);
    AutoplayBot bot(*rt, 1.f, 3);
    ASSERT_TRUE(bot.WaitForScreen("StartScreen", 200));
    ASSERT_TRUE(bot.TapButton("KNIFE SHOP Button"));
    // The cast gives null if the current screen is of another type, so the ASSERT also proves that
    // the button opened the shop.
    auto* shop = engine::ComponentCast<KnifeShopScreen>(OVUserInterface::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_NE(shop, nullptr);
    auto rows = shop->Owner().GetComponentsInChildren<KnifeShopRow>();
    ASSERT_EQ(rows.size(), 5u);
    KnifeShopRow* frost = nullptr;
    // Rows are found by look id, so the test does not depend on their order on the screen.
    for (KnifeShopRow* row : rows)
        if (row->m_lookId == "knife_frost") frost = row;
    ASSERT_NE(frost, nullptr);
    EXPECT_EQ(frost->m_state->m_text, "$900");
    EXPECT_TRUE(frost->m_action->m_interactable);
    // 1000 - 900 leaves 100. No frame runs after the press, so the row must refresh its own text
    // as part of the purchase.
    frost->m_action->Press();
    EXPECT_EQ(SimpleBank::Instance()->Money(), 100);
    EXPECT_EQ(frost->m_state->m_text, "WORN");
    // A purchase has to refresh the other rows as well: gold still shows its price of 400, but
    // with 100 in the bank its button must go dead.
    for (KnifeShopRow* row : rows)
        if (row->m_lookId == "knife_gold") {
            EXPECT_EQ(row->m_state->m_text, "$400");
            EXPECT_FALSE(row->m_action->m_interactable) << "the bank no longer affords it";
        }
    shop->OnBackPressed();
    rt->RunFrames(2);
    EXPECT_NE(engine::ComponentCast<StartScreen>(OVUserInterface::ScreenManager::Instance()->GetCurrentScreen()), nullptr);
}

TEST_F(ProgressionRun, ALookComesWithItsLevelAndItsPopUp) {
    auto* progress = OVGameplay::GameProgressManager::Instance();
    for (int completed = 1; completed <= 5; ++completed) {
        // On the fifth pass the handler runs while the progress still stands at four finished
        // levels, so it has to count the level being won. Swapping these two calls would shift the
        // unlock by one level.
        GameplayEvents::SendLevelCompleteEvent();  // raised before the progress moves on
        progress->CompleteStage(1, -1);
        const bool given = completed >= 5;
        EXPECT_EQ(loop->StateOf("knife_ember"), given ? LookState::OWNED : LookState::LOCKED) << completed;
        // The third win also fills the prize box, but its popup is of another type and is not
        // counted here.
        EXPECT_EQ(rt->FindObjectOfType<OVGameplay::PopUpCosmeticUnlock>() != nullptr, given) << completed;
    }
    auto* popup = rt->FindObjectOfType<OVGameplay::PopUpCosmeticUnlock>();
    EXPECT_EQ(popup->UnlockData().clientID, "knife_ember");
    EXPECT_EQ(loop->StateOf("knife_steel"), LookState::EQUIPPED) << "given, not worn";
    EXPECT_EQ(loop->StateOf("knife_jade"), LookState::LOCKED);
    EXPECT_TRUE(loop->AnswerPopUp());
    // The popup takes some frames to close after the answer, so the search for it has to wait.
    rt->RunFrames(300);
    EXPECT_EQ(rt->FindObjectOfType<OVGameplay::PopUpCosmeticUnlock>(), nullptr);
    GameplayEvents::SendLevelCompleteEvent();
    EXPECT_EQ(rt->FindObjectOfType<OVGameplay::PopUpCosmeticUnlock>(), nullptr) << "given once";
}

TEST_F(ProgressionRun, ABoughtLookIsWornAgainAfterARestart) {
    SimpleBank::Instance()->OverrideMoney(950);
    ASSERT_TRUE(loop->BuyLook("knife_frost"));
    Restart();
    EXPECT_EQ(SimpleBank::Instance()->Money(), 50);
    EXPECT_EQ(loop->StateOf("knife_frost"), LookState::EQUIPPED);
    // The 50 coins left after 950 - 900 are far below gold's price, yet it stays for sale: the
    // state says whether a look can be sold, not whether the bank can pay for it.
    EXPECT_EQ(loop->StateOf("knife_gold"), LookState::FOR_SALE);
    // Gives the new run time to dress the knife before the wearer is read.
    rt->RunFrames(2);
    ASSERT_NE(Wearer(), nullptr);
    EXPECT_EQ(Wearer()->Worn(), "knife_frost");
    EXPECT_EQ(Wearer()->m_fittings->m_color, LookOf("knife_frost").fittings);
}

// Every third level won fills the box; collecting empties it: coins first, then a look for sale.
TEST_F(ProgressionRun, ThePrizeBoxOpensWithItsThirdKeyAndGivesCoinsThenALook) {
    // Stands in for a win without playing one: the event hands out the key, then the progress
    // moves on, in the same order as in the look test above.
    auto complete = [&] {
        GameplayEvents::SendLevelCompleteEvent();
        OVGameplay::GameProgressManager::Instance()->CompleteStage(1, -1);
    };
    // Searched for on each use and not stored, since the popup is destroyed once it has closed.
    auto box = [&] { return rt->FindObjectOfType<PrizeBoxPopUp>(); };
    complete();
    complete();
    EXPECT_EQ(PrizeBox::Keys(), 2);
    EXPECT_EQ(box(), nullptr);
    complete();
    ASSERT_NE(box(), nullptr);
    // An empty look id marks a box that pays coins. Which prize comes depends on the boxes opened
    // so far; the first one gives coins.
    EXPECT_EQ(box()->Look(), "");
    EXPECT_EQ(box()->PrizeCoins(), PrizeBox::Coins(0));
    box()->OnCollectPressed();
    box()->OnCollectPressed();  // a second press while it closes gives nothing more
    EXPECT_EQ(SimpleBank::Instance()->Money(), PrizeBox::Coins(0));
    EXPECT_EQ(PrizeBox::Keys(), 0);
    EXPECT_EQ(PrizeBox::BoxesOpened(), 1);
    // Taking the prize text also clears it, so the second call gets an empty string and the prize
    // is announced once.
    EXPECT_EQ(loop->TakeLastPrize(), "+" + std::to_string(PrizeBox::Coins(0)));
    EXPECT_EQ(loop->TakeLastPrize(), "");
    rt->RunFrames(300);
    ASSERT_EQ(box(), nullptr);

    for (int i = 0; i < 3; ++i) complete();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->Look(), "knife_gold") << "the first look for sale";
    ASSERT_TRUE(loop->AnswerPopUp());
    // A look from the box is put on straight away, unlike one that comes with a level, which is
    // only owned.
    EXPECT_EQ(loop->StateOf("knife_gold"), LookState::EQUIPPED);
    EXPECT_EQ(SimpleBank::Instance()->Money(), PrizeBox::Coins(0)) << "a look, not coins";
}

// A box not collected when the run ends stays full: it opens again after the next level.
TEST_F(ProgressionRun, AFullBoxLeftUnopenedIsKept) {
    for (int i = 0; i < 3; ++i) {
        GameplayEvents::SendLevelCompleteEvent();
        OVGameplay::GameProgressManager::Instance()->CompleteStage(1, -1);
    }
    ASSERT_NE(rt->FindObjectOfType<PrizeBoxPopUp>(), nullptr);
    Orvane::Save();
    Restart();
    // Only collecting takes keys away, so leaving the box unopened keeps all three, and starting
    // the game does not open it by itself.
    EXPECT_EQ(PrizeBox::Keys(), 3);
    EXPECT_EQ(rt->FindObjectOfType<PrizeBoxPopUp>(), nullptr);
    GameplayEvents::SendLevelCompleteEvent();
    auto* again = rt->FindObjectOfType<PrizeBoxPopUp>();
    ASSERT_NE(again, nullptr);
    again->OnCollectPressed();
    // The win after the restart adds a fourth key and the box takes three: 4 - 3 = 1. The prize is
    // still the first box's coins, as no box had been collected before.
    EXPECT_EQ(PrizeBox::Keys(), 1) << "the keys past the box's three stay";
    EXPECT_EQ(SimpleBank::Instance()->Money(), PrizeBox::Coins(0));
}

// The experience: what a level gives, and the level-up moment, paid at once and shown when the next
// level is up; the level is kept across runs.
TEST(ProgressionLoop, WhatALevelGivesInExperience) {
    EXPECT_EQ(ProgressionLoop::XpFor(true, 0), ProgressionLoop::XP_WIN);
    EXPECT_EQ(ProgressionLoop::XpFor(true, 4), ProgressionLoop::XP_WIN + 4 * ProgressionLoop::XP_PER_CUT);
    EXPECT_EQ(ProgressionLoop::XpFor(true, -2), ProgressionLoop::XP_WIN);
    // A loss gives a flat amount, so the nine cuts add nothing. On a win a negative cut count is
    // treated as 0.
    EXPECT_EQ(ProgressionLoop::XpFor(false, 9), ProgressionLoop::XP_LOSS);
}

TEST_F(ProgressionRun, ALevelUpPaysAtOnceAndShowsOnTheNextStartScreen) {
    auto* xp = OVGameplay::ExperienceManager::InstanceIfExists();
    ASSERT_NE(xp, nullptr);
    ASSERT_EQ(xp->Level(), 0);
    ASSERT_NE(xp->GetExperience()->m_xpData, nullptr);
    // Exactly the amount the first entry asks for, so this checks that reaching the threshold is
    // enough and that a single level is gained.
    xp->GiveXP(xp->GetExperience()->m_xpData->levelData.at(0).nextLevelXP);
    ASSERT_EQ(xp->Level(), 1);
    const int32_t reward = xp->GetExperience()->GetReward(1);
    ASSERT_GT(reward, 0);
    EXPECT_EQ(SimpleBank::Instance()->Money(), reward) << "paid as the level is reached";
    EXPECT_EQ(rt->FindObjectOfType<LevelUpPopUp>(), nullptr) << "not over the end panel";
    // Entering the intro state is what shows the level-up, so the test sets the state directly
    // instead of playing on to the next start screen.
    GameStateManager::Instance()->SetState(GameStates::INTRO);
    auto* popup = rt->FindObjectOfType<LevelUpPopUp>();
    ASSERT_NE(popup, nullptr);
    // Levels are stored from 0 and shown from 1, so stored level 1 reads as 2 here and in the star
    // text.
    EXPECT_EQ(popup->ShownLevel(), 2) << "counted from 1, as the bar shows it";
    EXPECT_EQ(popup->m_level->m_text, "\u2605 2") << "in stars, as the bar counts them";
    EXPECT_EQ(popup->m_reward->m_text, "+" + std::to_string(reward) + " coins");
    ProgressionLoop::AnswerPopUps(*rt);
    EXPECT_EQ(rt->FindObjectOfType<LevelUpPopUp>(), nullptr);
    // A second intro must stay quiet: the level-up waiting to be shown was used up by the first,
    // and the reward is not paid again.
    GameStateManager::Instance()->SetState(GameStates::INTRO);
    EXPECT_EQ(rt->FindObjectOfType<LevelUpPopUp>(), nullptr) << "shown once";
    EXPECT_EQ(SimpleBank::Instance()->Money(), reward);

    Restart();
    EXPECT_EQ(OVGameplay::ExperienceManager::Instance()->Level(), 1);
}

// A store edited by hand can hold any count of keys: the largest still opens a box and counts down.
TEST_F(ProgressionRun, AHugeKeyCountFromTheStoreStillOpensTheBox) {
    // Written straight to the store, past the game's own counting. One more key on top of the
    // int32 maximum would overflow, so the count has to be limited before it is used.
    Orvane::SetInt(PrizeBox::KEY_KEYS, std::numeric_limits<int32_t>::max());
    Orvane::SetInt(PrizeBox::KEY_BOXES_OPENED, -7);
    GameplayEvents::SendLevelCompleteEvent();
    auto* box = rt->FindObjectOfType<PrizeBoxPopUp>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->PrizeCoins(), PrizeBox::Coins(0)) << "a negative count of boxes opened is none";
    box->OnCollectPressed();
    // Three keys have been taken and some remain, but fewer than 1000, which shows that the huge
    // count was cut down and not merely reduced by three.
    EXPECT_GT(PrizeBox::Keys(), 0);
    EXPECT_LT(PrizeBox::Keys(), 1000);
    // The stored -7 is read as 0 and then counted up to 1; adding to the raw value would have
    // given -6.
    EXPECT_EQ(PrizeBox::BoxesOpened(), 1);
    EXPECT_EQ(SimpleBank::Instance()->Money(), PrizeBox::Coins(0));
}

TEST(NewBestTag, ABestIsAboveTheRecordAndAboveNothing) {
    struct Case {
        float share, record;
        bool best;
    } cases[] = {{0.5f, 0.4f, true}, {0.4f, 0.4f, false}, {0.3f, 0.4f, false}, {1.f, 0.f, true}, {0.f, 0.f, false}};
    // The comparison is strict, so equalling 0.4 is no best. A share of 0 against a record of 0 is
    // none either, while any first progress above 0 would be.
    for (const Case& c : cases) EXPECT_EQ(NewBestTag::IsNewBest(c.share, c.record), c.best) << c.share << " over " << c.record;
}

// The end panel says "NEW BEST!" for a level first won, and not for one whose record it only equals.
TEST_F(ProgressionRun, TheEndPanelSaysNewBestOnlyWhenTheRecordIsBeaten) {
    AutoplayBot bot(*rt, 1.f, 3);
    // Uses EXPECT throughout because GoogleTest's ASSERT macros return void and do not compile in
    // a lambda that returns bool.
    auto playToTheEnd = [&] {
        EXPECT_TRUE(bot.WaitForScreen("StartScreen", 2000));
        // Popups from the previous win are answered first, so that none lies over the start screen
        // when the bot reaches for the play button.
        ProgressionLoop::AnswerPopUps(*rt);
        EXPECT_TRUE(bot.TapButton("PLAY Button"));
        EXPECT_TRUE(bot.WaitForScreen("GameScreen", 200));
        bot.Heat();
        EXPECT_TRUE(bot.TapButton("GO! Button"));
        EXPECT_TRUE(bot.WaitForScreen("LevelCompleteScreen", 3000));
        auto* tag = rt->FindObjectOfType<NewBestTag>();
        EXPECT_NE(tag, nullptr);
        // The tag has to report itself shown and its object has to be active; a missing tag gives
        // false after the failure above.
        return tag && tag->Shown() && tag->m_tag->ActiveSelf();
    };
    EXPECT_TRUE(playToTheEnd()) << "the first win of a level";
    EXPECT_TRUE(bot.TapButton("NEXT Button"));
    // The second level already won once (the record of a whole track).
    Orvane::SetFloat(BucketKnifeRecords::KEY_BEST_TRACK_SHARE, 1.f, "1");
    // The stored record is already 1, the whole track, so winning again can only equal it and the
    // tag must stay hidden.
    EXPECT_FALSE(playToTheEnd());
}

}  // namespace
