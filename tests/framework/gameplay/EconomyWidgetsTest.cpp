/*
 * Drives the economy's widgets frame by frame and compares what a player would see with the state
 * behind it. Upgrade buttons are built in code, wired as a template would wire them, and then
 * followed through bank changes, presses, caps and hints. The counters start from an amount set in
 * the bank or the resources and step their label towards the new one, while the timers advance by
 * fixed frames and record their labels and actions. In most tests the managers are filled before
 * the widget is made, because a widget takes its first look from them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "framework/audio/AudioManager.h"
#include "framework/haptics/HapticsDesktop.h"
#include "framework/haptics/HapticsManager.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/CoinWidget.h"
#include "framework/gameplay/progression/ResourcesManager.h"
#include "framework/gameplay/progression/ResourcesWidget.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/SoundToggleWidget.h"
#include "framework/gameplay/progression/TimerWidget.h"
#include "framework/ui/UpgradeButton.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "support/AudioTestRig.h"
#include "support/EconomyRig.h"
#include "tests/framework/ui/ShellTestKit.h"

namespace {

using namespace engine;
using namespace engine::ui;
using OVGameplay::CoinWidget;
using OVGameplay::CountingWidget;
using OVGameplay::ResourcesManager;
using OVGameplay::ResourcesWidget;
using OVGameplay::SimpleBank;
using OVGameplay::TimerWidget;
using OVGameplay::UpgradeButton;
using OVGameplay::UpgradeCost;
using OVGameplay::UpgradeData;
using OVGameplay::UpgradeLevelCap;
using OVGameplay::UpgradeManager;
using OVGameplay::UpgradeValue;

constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

// A linear upgrade: cost 100 + 10 × level, value 1 + 1 × level.
std::shared_ptr<UpgradeData> LinearUpgrade(UpgradeLevelCap cap = {}, int hintAttempts = -1, bool forceOnHint = false) {
    auto data = std::make_shared<UpgradeData>();
    UpgradeCost cost;
    cost.initialValue = 100;
    cost.increaseValue = 10.f;
    // The number of starts with the upgrade affordable before the hint arrow returns after a
    // purchase; -1 means it does not return.
    cost.attemptsWhilstAvailableBeforeUpgradeHint = hintAttempts;
    cost.forceUpgradeOnHint = forceOnHint;
    data->SetUpgradeCostObject(cost);
    UpgradeValue value;
    value.initialValue = 1.f;
    value.increaseValue = 1.f;
    data->SetUpgradeValueObject(value);
    data->SetUpgradeLevelCapObject(cap);
    data->SetName("Sharpness");
    return data;
}

// Plain pointers into one built button. They are good only while that button's object lives, so a
// test that destroys it replaces the whole struct.
struct ButtonParts {
    UpgradeButton* button;
    Button* control;
    Text *cost, *value, *level, *name;
    SceneObject* arrow;
    OVCore::UI::UIAnimator* animator;
};

class EconomyWidgets : public economytest::EconomyRig {
protected:
    // The widgets are parented to this canvas, which the base rig's runtime owns.
    void SetUp() override {
        EconomyRig::SetUp();
        canvas = runtime->CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    // Sets the amount on the live bank, so widgets that already exist are told of the change
    // through the event.
    SimpleBank& Bank(int64_t money) {
        SimpleBank& bank = *SimpleBank::Instance();
        bank.OverrideMoney(money);
        return bank;
    }
    Text* Label(SceneObject* parent, const std::string& name) {
        SceneObject* o = runtime->CreateObject(name, &parent->GetTransform());
        o->AddComponent<RectTransform>();
        return o->AddComponent<Text>();
    }
    // A button as a screen template would author it, for `type`; its first frame runs.
    ButtonParts MakeButton(const std::string& type, SceneObject* blocker = nullptr) {
        // The batch covers both creation and wiring, so every reference and the type are set by
        // the time it ends and the first frame runs.
        runtime->BeginBatch();
        SceneObject* o = runtime->CreateObject("UpgradeButton " + type, &canvas->GetTransform());
        o->AddComponent<RectTransform>();
        o->AddComponent<Image>();
        ButtonParts parts{};
        parts.control = o->AddComponent<Button>();
        parts.animator = shelltest::AddAnimator(o, {"Default", "Disabled", "Max", "Press"});
        parts.cost = Label(o, "Cost");
        parts.value = Label(o, "Value");
        parts.level = Label(o, "Level");
        parts.name = Label(o, "Name");
        parts.arrow = runtime->CreateObject("Arrow", &o->GetTransform());
        // Starts hidden, so an arrow seen by a test was turned on by the button.
        parts.arrow->SetActive(false);
        parts.button = o->AddComponent<UpgradeButton>();
        UpgradeButton& b = *parts.button;
        b.m_type = type;
        b.m_button = Ref<Button>(parts.control);
        b.m_cost = Ref<Text>(parts.cost);
        b.m_value = Ref<Text>(parts.value);
        b.m_level = Ref<Text>(parts.level);
        b.m_name = Ref<Text>(parts.name);
        b.m_FTUEUpgradeArrow = Ref<SceneObject>(parts.arrow);
        b.m_uiAnimator = Ref<OVCore::UI::UIAnimator>(parts.animator);
        if (blocker) b.m_uiBlocker = Ref<SceneObject>(blocker);
        // Connects the control to the button by hand, as the template would. Without it Press()
        // would never reach OnPressed.
        parts.control->OnClick().Add(parts.button, &UpgradeButton::OnPressed);
        runtime->EndBatch();
        runtime->Step();
        return parts;
    }
    // The look the animator shows after the next frame.
    std::string Look(const ButtonParts& parts) {
        // The animator changes state on a frame, so one must pass before it is read. Each call to
        // Look therefore also moves the game on by a frame.
        runtime->Step();
        Animator* animator = parts.animator->GetAnimator();
        for (const char* state : {"Default", "Disabled", "Max", "Press"})
            if (animator->GetCurrentAnimatorStateInfo(0).IsName(state)) return state;
        // None of the four known states is playing; the text makes the comparison in the test fail
        // visibly.
        return "?";
    }
    UpgradeManager& Upgrades() { return *UpgradeManager::Instance(); }

    SceneObject* canvas = nullptr;
};

// At level 0 the cost is 100, so 99 disables the button and one coin more enables it. The level
// label counts from one, so level 0 reads "Level 1". Buying at exactly the cost empties the bank
// and moves everything on by one level: cost 100 + 10 = 110 and value 1 + 1 = 2.
TEST_F(EconomyWidgets, TheButtonFollowsTheBank) {
    Upgrades().Register("a", LinearUpgrade(), 0);
    SimpleBank& bank = Bank(99);
    ButtonParts b = MakeButton("a");
    EXPECT_FALSE(b.control->IsInteractable());
    EXPECT_EQ(Look(b), "Disabled");
    EXPECT_EQ(b.cost->GetText(), "$100");
    EXPECT_EQ(b.level->GetText(), "Level 1");
    EXPECT_EQ(b.value->GetText(), "1s");
    EXPECT_EQ(b.name->GetText(), "Sharpness");

    bank.AddMoney(1, "");
    EXPECT_TRUE(b.control->IsInteractable());
    EXPECT_EQ(Look(b), "Default");

    b.control->Press();  // exactly the cost
    EXPECT_EQ(bank.Money(), 0);
    EXPECT_EQ(Upgrades().GetLevel("a"), 1);
    EXPECT_EQ(b.cost->GetText(), "$110");
    EXPECT_EQ(b.level->GetText(), "Level 2");
    EXPECT_EQ(b.value->GetText(), "2s");
    EXPECT_FALSE(b.control->IsInteractable());
    EXPECT_EQ(Look(b), "Disabled");
    // The default of -1 tells a stored 0 from a counter that was never written. The purchase
    // leaves both counters at 0 and sets the purchased mark.
    EXPECT_EQ(Orvane::GetInt(UpgradeButton::KEY_AFFORD_COST, -1, "a"), 0);
    EXPECT_EQ(Orvane::GetInt(UpgradeButton::KEY_UNAFFORD_COST, -1, "a"), 0);
    EXPECT_TRUE(Orvane::GetBool(UpgradeButton::KEY_PURCHASED, false, "a"));
}

// The cap is level 2 and the upgrade starts at 1, so one purchase at 110 reaches it: 1000 - 110 =
// 890. From then on the button stays at Max, whatever the bank holds.
TEST_F(EconomyWidgets, AtTheCapTheButtonShowsMaxAndChargesNothing) {
    Upgrades().Register("a", LinearUpgrade({true, false, 2}), 1);
    SimpleBank& bank = Bank(1000);
    ButtonParts b = MakeButton("a");
    b.control->Press();
    EXPECT_EQ(bank.Money(), 890);
    EXPECT_EQ(Look(b), "Max");
    EXPECT_FALSE(b.control->IsInteractable());
    // Goes round the disabled control, so it is OnPressed itself that must refuse to charge at the
    // cap.
    b.button->OnPressed();  // even called directly
    EXPECT_EQ(bank.Money(), 890);
    EXPECT_EQ(Upgrades().GetLevel("a"), 2);
    // The bank's event makes the button refresh; affordable money must not bring it back from Max.
    bank.AddMoney(5, "");
    EXPECT_EQ(Look(b), "Max");
    EXPECT_FALSE(b.control->IsInteractable());
}

// Here the second flag makes the cap internal: it sits at level 1, yet the button sells level 2 as
// well and does not turn to Max.
TEST_F(EconomyWidgets, AnInternalCapKeepsSellingAndTheValueLabelShowsTheAssetsText) {
    Upgrades().Register("a", LinearUpgrade({true, true, 1}), 0);
    SimpleBank& bank = Bank(1000);
    ButtonParts b = MakeButton("a");
    b.control->Press();
    b.control->Press();
    EXPECT_EQ(Upgrades().GetLevel("a"), 2);
    EXPECT_EQ(bank.Money(), 1000 - 100 - 110);
    EXPECT_EQ(Look(b), "Default");
    EXPECT_EQ(b.value->GetText(), "3s");  // the asset's text at level 2, though the game applies level 1's 2
}

// The price has to be taken at the moment of the press. If the second button charged the 100 it
// first showed, the bank would end at 800 and not at 790.
TEST_F(EconomyWidgets, TwoButtonsOfOneUpgradeEachChargeTheLevelTheyBuy) {
    Upgrades().Register("a", LinearUpgrade(), 0);
    SimpleBank& bank = Bank(1000);
    ButtonParts first = MakeButton("a");
    ButtonParts second = MakeButton("a");
    first.control->Press();
    // The second button bought level 2 at 110, whatever it had shown before the first one sold level 1.
    second.button->OnPressed();
    EXPECT_EQ(bank.Money(), 1000 - 100 - 110);
    EXPECT_EQ(Upgrades().GetLevel("a"), 2);
}

// Starting, a bank change and a press each run into the missing upgrade, and together they may log
// just one error.
TEST_F(EconomyWidgets, AButtonWithoutARegisteredUpgradeSaysSoOnce) {
    LogCapture log;
    Bank(10);
    ButtonParts b = MakeButton("missing");
    Bank(20);
    b.button->OnPressed();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("'missing' is not registered"));
}

TEST_F(EconomyWidgets, HintArrowRules) {
    // d = 3: a never-bought affordable upgrade shows the arrow at once; after a purchase only after
    // three starts while affordable.
    Upgrades().Register("a", LinearUpgrade({}, 3), 0);
    SimpleBank& bank = Bank(1000);
    ButtonParts b = MakeButton("a");
    EXPECT_TRUE(b.arrow->ActiveSelf());
    EXPECT_TRUE(Upgrades().IsUpgradeHintActive("a"));
    // Leaves 900 in the bank, so the next cost of 110 stays affordable and each start below
    // counts.
    b.control->Press();
    EXPECT_FALSE(b.arrow->ActiveSelf());
    for (int start = 1; start <= 3; ++start) {
        // Destroying the button and making a new one stands for another start. The count must be
        // stored outside the button, as nothing else lives on between rounds.
        runtime->Destroy(&b.button->Owner());
        b = MakeButton("a");
        EXPECT_EQ(b.arrow->ActiveSelf(), start >= 3) << start;
    }
    // The arrow reacts to the bank's event at once; no frame is run in between.
    bank.OverrideMoney(0);
    EXPECT_FALSE(b.arrow->ActiveSelf());  // never for what the bank cannot pay

    // d = -1: only never-bought, affordable upgrades.
    Upgrades().Register("b", LinearUpgrade({}, -1), 0);
    bank.OverrideMoney(1000);
    ButtonParts c = MakeButton("b");
    EXPECT_TRUE(c.arrow->ActiveSelf());
    // After the first purchase five affordable starts pass without the arrow, which is more than
    // the three that brought it back for the other upgrade.
    c.control->Press();
    for (int start = 0; start < 5; ++start) {
        runtime->Destroy(&c.button->Owner());
        c = MakeButton("b");
        EXPECT_FALSE(c.arrow->ActiveSelf());
    }
}

TEST_F(EconomyWidgets, TheBlockerShowsOnlyWhileEveryHintIsOn) {
    Upgrades().Register("a", LinearUpgrade({}, -1, true), 0);
    Upgrades().Register("b", LinearUpgrade({}, -1, true), 0);
    // Marks the upgrade as already bought before any button exists, which turns its hint off from
    // the start.
    Orvane::SetBool(UpgradeButton::KEY_PURCHASED, true, "b");
    SceneObject* blocker = runtime->CreateObject("Blocker", &canvas->GetTransform());
    Bank(1000);
    ButtonParts a = MakeButton("a", blocker);
    EXPECT_TRUE(a.arrow->ActiveSelf());
    EXPECT_FALSE(blocker->ActiveSelf());  // b's hint is off
    Orvane::SetBool(UpgradeButton::KEY_PURCHASED, false, "b");
    // Both buttons share one blocker. With the second hint on as well, the condition is met and it
    // appears.
    EXPECT_TRUE(MakeButton("b", blocker).arrow->ActiveSelf());
    EXPECT_TRUE(blocker->ActiveSelf());
    // Buying ends the first hint, and one hint off is enough to hide the blocker again.
    a.control->Press();
    EXPECT_FALSE(blocker->ActiveSelf());
}

TEST_F(EconomyWidgets, ThePressEffectIsACopyThatLastsASecond) {
    Upgrades().Register("a", LinearUpgrade(), 0);
    Bank(1000);
    // The template is inactive and stands outside the button, so the active copy under the button
    // can be told apart from it.
    SceneObject* effect = runtime->CreateObject("Sparks");
    effect->SetActive(false);
    ButtonParts b = MakeButton("a");
    b.button->m_onPressVFX = Ref<SceneObject>(effect);
    b.control->Press();
    // Four labels and the arrow make five children, so the copy is the sixth, at position 5. The
    // assertion stops the test before GetChild(5) could ask for a child that is not there.
    ASSERT_EQ(b.button->GetTransform().ChildCount(), 6u);
    Ref<SceneObject> copy(&b.button->GetTransform().GetChild(5)->Owner());
    EXPECT_TRUE(copy->ActiveSelf());
    // At 1/60 s a frame, 50 frames are about 0.83 s and the copy is still there; 20 more make
    // about 1.17 s and it is gone. The Ref turns false when its object is destroyed, and the
    // template must outlast the copy.
    for (int i = 0; i < 50; ++i) runtime->Step();
    EXPECT_TRUE(copy);
    for (int i = 0; i < 20; ++i) runtime->Step();
    EXPECT_FALSE(copy);
    EXPECT_TRUE(Ref<SceneObject>(effect));
}

// The button with order 0 is made last and must still move to the front, pushing the earlier one
// to position 1.
TEST_F(EconomyWidgets, OrderPlacesTheButtonAmongItsSiblings) {
    auto data = LinearUpgrade();
    data->SetOrder(0);
    Upgrades().Register("a", data, 0);
    Upgrades().Register("b", LinearUpgrade(), 0);
    Bank(0);
    ButtonParts b = MakeButton("b");
    ButtonParts a = MakeButton("a");
    EXPECT_EQ(a.button->GetTransform().SiblingIndex(), 0);
    EXPECT_EQ(b.button->GetTransform().SiblingIndex(), 1);
}

// Adds a coin counter to the fixture. Tests call Step() on it directly when they need exact steps,
// and run frames when they test its own timing.
class Counter : public EconomyWidgets {
protected:
    // The divisor sets the pace: a step covers the remaining distance divided by it. The label is
    // wired inside the batch, and the frame afterwards lets the first amount show without
    // counting.
    CoinWidget* MakeCoins(int divisor) {
        runtime->BeginBatch();
        SceneObject* o = runtime->CreateObject("Coins", &canvas->GetTransform());
        o->AddComponent<RectTransform>();
        auto* coins = o->AddComponent<CoinWidget>();
        coins->m_currentMoney = Ref<Text>(Label(o, "Label"));
        coins->m_currencyPrefix = "<";
        coins->m_currencySuffix = ">";
        coins->m_valueInterpSpeed = divisor;
        runtime->EndBatch();
        runtime->Step();
        return coins;
    }
    std::string Shown(CoinWidget* coins) { return coins->m_currentMoney->GetText(); }
};

// Whole-number division decides the steps: 900 / 4 = 225 gives 325, then 675 / 4 = 168 gives 493,
// then 507 / 4 = 126 gives 619. From 997 on the quotient is 0, so a step must still move by at
// least 1 or the count would never arrive.
TEST_F(Counter, CountsAQuarterOfTheWayEachStep) {
    SimpleBank& bank = Bank(100);
    CoinWidget* coins = MakeCoins(4);
    EXPECT_EQ(Shown(coins), "<100>");
    bank.AddMoney(900, "");
    // The event alone does not move the label; that takes a step.
    EXPECT_EQ(Shown(coins), "<100>");
    std::vector<int64_t> shown;
    // The limit of 100 ends the loop if the counter ever stops moving, so that shows as a failed
    // check and not as a hang.
    while (coins->FollowValue() != 1000 && shown.size() < 100) {
        coins->Step();
        shown.push_back(coins->FollowValue());
    }
    EXPECT_EQ(shown.size(), 25u);
    EXPECT_EQ(std::vector<int64_t>(shown.begin(), shown.begin() + 4), (std::vector<int64_t>{325, 493, 619, 714}));
    EXPECT_EQ(Shown(coins), "<1000>");
}

TEST_F(Counter, ItCountsOnItsOwnInRealTime) {
    SimpleBank& bank = Bank(0);
    CoinWidget* coins = MakeCoins(4);
    engine::Time::SetTimeScale(0.f);  // a frozen game still counts
    bank.AddMoney(40, "");
    for (int i = 0; i < 120; ++i) runtime->Step();
    // The time scale is global, so it is put back before the check and later tests run at normal
    // speed.
    engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(Shown(coins), "<40>");
}

TEST_F(Counter, HapticTicksWhileCountingOnly) {
    using OVHaptics::Haptics::HapticType;
    auto* haptics = runtime->CreateObject("Haptics")->AddComponent<OVHaptics::Haptics::HapticsManager>();
    auto device = std::make_unique<OVHaptics::Haptics::HapticsDesktop>(
        OVHaptics::Haptics::HapticsDesktop::Options{[] { return 4096; }, false});
    // Ownership moves to the manager on the next line; this plain pointer stays behind only to
    // read the pulse counts.
    OVHaptics::Haptics::HapticsDesktop* pulses = device.get();
    haptics->Initialise(std::move(device));
    OVCore::ServiceHub::InitialiseHapticsServiceHub(haptics);

    SimpleBank& bank = Bank(0);
    CoinWidget* coins = MakeCoins(4);
    coins->m_hapticsEnabled = true;
    coins->m_hapticType = HapticType::MEDIUM;
    // An amount this large keeps the counter busy for more than the 24 steps measured below.
    bank.AddMoney(100000, "");
    // Each step adds one 1/60 s frame: a tick every twelve steps at the default 0.2 s.
    for (int i = 0; i < 24; ++i) coins->Step();
    EXPECT_EQ(pulses->PulseCount(HapticType::MEDIUM), 2);
    while (coins->FollowValue() != coins->Value()) coins->Step();
    // Taken once the count has arrived, so any later difference comes from the idle steps or from
    // the count with haptics switched off.
    const int whileCounting = pulses->PulseCount();
    for (int i = 0; i < 60; ++i) coins->Step();  // nothing left to count: no steps, no ticks
    EXPECT_EQ(pulses->PulseCount(), whileCounting);
    coins->m_hapticsEnabled = false;
    bank.AddMoney(100000, "");
    for (int i = 0; i < 60; ++i) coins->Step();
    EXPECT_EQ(pulses->PulseCount(), whileCounting);
}

// The second amount arrives at 250 on the way to 1000. The label jumps to 1000, the old target,
// and counts from there: (2000 - 1000) / 4 = 250 gives 1250.
TEST_F(Counter, ANewAmountMidCountJumpsToTheOldTarget) {
    SimpleBank& bank = Bank(0);
    CoinWidget* coins = MakeCoins(4);
    bank.AddMoney(1000, "");
    coins->Step();
    EXPECT_EQ(coins->FollowValue(), 250);
    bank.AddMoney(1000, "");
    EXPECT_EQ(Shown(coins), "<1000>");
    coins->Step();
    EXPECT_EQ(coins->FollowValue(), 1250);
    // With false the value is shown at once, without steps.
    coins->SetValue(7, false);
    EXPECT_EQ(Shown(coins), "<7>");
}

// StepSize must reach the target from anywhere: never zero, never past the target, never in the
// wrong direction. Divisors of 0 and below must still get there within two steps. From 5 to -5 by
// 1000 the quotient is 0, so it goes by ones and needs 10 steps.
TEST_F(Counter, StepsAreSafeForAnyDivisorAndAcrossTheWholeRange) {
    const struct {
        int64_t from, to;
        int divisor;
        int maxSteps;
    } cases[] = {
        {MIN, MAX, 4, 200}, {MAX, MIN, 4, 200}, {0, 1000, 0, 2}, {0, 1000, -3, 2}, {1000, 0, 1, 2}, {5, -5, 1000, 11},
    };
    for (const auto& c : cases) {
        int64_t shown = c.from;
        int steps = 0;
        // Allows one step more than the maximum, so a count that is too slow ends the loop and
        // fails the check on the number of steps.
        while (shown != c.to && steps <= c.maxSteps) {
            const int64_t step = CountingWidget::StepSize(c.to, shown, c.divisor);
            ASSERT_NE(step, 0);
            // The distance from MIN to MAX is 2^64 - 1, which does not fit in 64 bits, so the
            // check itself works in 128.
            const __int128 remaining = static_cast<__int128>(c.to) - shown;
            ASSERT_TRUE(remaining > 0 ? step > 0 && step <= remaining : step < 0 && step >= remaining);
            // Cannot overflow, because the assertion above has shown that the step ends at the
            // target or before it.
            shown += step;
            ++steps;
        }
        EXPECT_EQ(shown, c.to) << c.from << " → " << c.to << " / " << c.divisor;
        EXPECT_LE(steps, c.maxSteps);
    }
}

// A divisor of 0 makes a single step cover the whole distance, so 1,234,567 + 1,000 appears after
// one Step().
TEST_F(Counter, TheResourceCounterGroupsThousandsAndSurvivesADivisorOfZero) {
    ResourcesManager& resources = *ResourcesManager::Instance();
    resources.RegisterResource("gems");
    resources.OverrideValue("gems", 1234567);
    resources.RegisterResource("wood");
    runtime->BeginBatch();
    SceneObject* o = runtime->CreateObject("Gems", &canvas->GetTransform());
    auto* widget = o->AddComponent<ResourcesWidget>();
    widget->m_resource = "gems";
    widget->m_resourcePrefix = "Gems: ";
    widget->m_resourceSuffix = "!";
    widget->m_valueInterpSpeed = 0;
    widget->m_currentValue = Ref<Text>(Label(o, "Label"));
    runtime->EndBatch();
    // No frame has run yet: the label is already filled when the batch ends.
    EXPECT_EQ(widget->m_currentValue->GetText(), "Gems: 1,234,567!");
    resources.Add("wood", 5);  // another resource: ignored
    EXPECT_EQ(widget->Value(), 1234567);
    resources.Add("gems", 1000);
    widget->Step();
    EXPECT_EQ(widget->m_currentValue->GetText(), "Gems: 1,235,567!");
}

class Timer : public EconomyWidgets {
protected:
    // Each action notes its own time together with the ActionTime it sees while firing, so a test
    // can check both the order and the second reported.
    TimerWidget* MakeTimer(TimerWidget::Format format, std::vector<int> actionTimes = {}) {
        runtime->BeginBatch();
        SceneObject* o = runtime->CreateObject("Timer", &canvas->GetTransform());
        auto* timer = o->AddComponent<TimerWidget>();
        timer->SetDisplay(Label(o, "Label"));
        timer->m_displayFormat = format;
        for (int t : actionTimes)
            timer->m_timeActions.push_back({t, {[this, t] { fired.push_back({t, TimerWidget::ActionTime()}); }}});
        runtime->EndBatch();
        return timer;
    }
    // Frame by frame, the label each time it changes.
    std::vector<std::string> Run(TimerWidget* timer, int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            // A quarter of a second is exact in binary, so the times add up without rounding and
            // the labels change on predictable frames.
            runtime->StepFor(0.25f);
            const std::string& text = timer->m_display->GetText();
            if (seen.empty() || seen.back() != text) seen.push_back(text);
        }
        return seen;
    }
    std::vector<std::pair<int, int>> fired;  // (action time, ActionTime when fired)
};

// The first label is read after one frame, at 2.75 s. Adding one to the whole seconds shows 3, and
// the plain format shows 2. Sixteen frames are 4 s, a second beyond the end, so a finish callback
// that repeated would be noticed.
TEST_F(Timer, CountDownFormats) {
    TimerWidget* plus1 = MakeTimer(TimerWidget::Format::SECONDS_PLUS_1);
    int finished = 0;
    plus1->StartCountDown(3.f, [&] { ++finished; });
    EXPECT_EQ(Run(plus1, 16), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(plus1->IsRunning());

    TimerWidget* seconds = MakeTimer(TimerWidget::Format::SECONDS);
    seconds->StartCountDown(3.f);
    EXPECT_EQ(Run(seconds, 16), (std::vector<std::string>{"2", "1", "0"}));

    // Fractions are cut off and not rounded, so 59.99 stays at 59. Minutes do not roll over into
    // hours: 6000 / 60 = 100.
    const struct {
        float time;
        const char* text;
    } cases[] = {{125.5f, "02:05"}, {0.f, "00:00"}, {59.99f, "00:59"}, {6000.f, "100:00"}, {3599.f, "59:59"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimerWidget::Text(c.time, TimerWidget::Format::MINUTES_SECONDS), c.text) << c.time;
}

// The actions are given out of order and still fire as the time falls past them. Each second lasts
// four frames, so an action tied to frames and not to the change of second would fire four times.
TEST_F(Timer, ActionsFireHighestFirstOncePerChangeOfSecond) {
    TimerWidget* timer = MakeTimer(TimerWidget::Format::SECONDS, {0, 10, 5});
    timer->StartCountDown(12.f);
    Run(timer, 60);
    EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{10, 10}, {5, 5}, {0, 0}}));
}

// Ten frames take 2.5 s from 30. After a countdown Reset returns to the starting 30, and after
// counting up it returns to 0. StartTimer begins at zero again and does not go on from 30.
TEST_F(Timer, ResetAndCountUp) {
    TimerWidget* timer = MakeTimer(TimerWidget::Format::MINUTES_SECONDS);
    timer->StartCountDown(30.f);
    Run(timer, 10);
    EXPECT_FLOAT_EQ(timer->GetTime(), 27.5f);
    timer->Reset();
    EXPECT_FLOAT_EQ(timer->GetTime(), 30.f);
    timer->StartTimer();
    Run(timer, 8);
    EXPECT_FLOAT_EQ(timer->GetTime(), 2.f);
    timer->PauseTimer();
    Run(timer, 8);
    EXPECT_FLOAT_EQ(timer->GetTime(), 2.f);
    timer->Reset();
    EXPECT_FLOAT_EQ(timer->GetTime(), 0.f);
    EXPECT_FALSE(timer->IsRunning());
    // A timer that was reset can be resumed. The time may go below zero: -5 plus four frames of
    // 0.25 s is -4.
    timer->ResumeTimer();
    timer->AddTime(-5.f);
    Run(timer, 4);
    EXPECT_FLOAT_EQ(timer->GetTime(), -4.f);
}

// Starts with the two settings different, since that is where the rule shows. Music is on, so the
// press turns both off; flipping each one separately would have switched the effects on.
TEST(SoundToggle, TurnsMusicAndEffectsTogetherToTheOppositeOfTheMusic) {
    testsupport::AudioRig rig;
    OVAudio::AudioManager audio;
    audio.Initialise(rig.content);
    OVCore::ServiceHub::InitialiseAudioServiceHub(&audio);
    // Set before the widget exists, so its first frame must pick the right icon from the music
    // setting.
    audio.SetMusicEnabled(true);
    audio.SetSFXEnabled(false);
    rig.runtime.BeginBatch();
    SceneObject* o = rig.runtime.CreateObject("SoundToggle");
    auto* toggle = o->AddComponent<OVGameplay::SoundToggleWidget>();
    SceneObject* on = rig.runtime.CreateObject("On", &o->GetTransform());
    SceneObject* off = rig.runtime.CreateObject("Off", &o->GetTransform());
    toggle->m_on = Ref<SceneObject>(on);
    toggle->m_off = Ref<SceneObject>(off);
    rig.runtime.EndBatch();
    rig.runtime.Step();
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    toggle->OnMusicTooglePressed();
    EXPECT_FALSE(audio.MusicEnabled());
    EXPECT_FALSE(audio.SFXEnabled());
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    // Music is now off, so the same rule turns both on, including the effects that were off at the
    // start.
    toggle->OnMusicTooglePressed();
    EXPECT_TRUE(audio.MusicEnabled());
    EXPECT_TRUE(audio.SFXEnabled());
    EXPECT_TRUE(on->ActiveSelf());
}

}  // namespace
