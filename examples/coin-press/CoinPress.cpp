/*
 * Builds a small shop scene in which one button earns coins and another spends them on an upgrade
 * that makes a press worth more. BuildMain creates the bank and upgrade services, the canvas and a
 * Shop component, whose Press and BuyPower methods the two buttons call. Shop registers the
 * upgrades when it starts, so their costs and values can be asked for only after that. AutoPlayer,
 * added on request, drives the same Shop methods. Coins and levels live in the services, which
 * Progress reads back.
 */
#include "CoinPress.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/progression/CoinWidget.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "framework/ui/UiKit.h"

namespace press {
namespace {

namespace kit = OVUserInterface::kit;
using OVGameplay::SimpleBank;
using OVGameplay::UpgradeManager;

constexpr const char* POWER = "press_power";
constexpr const char* AWAY = "while_away";

// Nothing resets this sum, so it runs on for the life of the process.
int64_t s_collected = 0;  // what the bot took from the offline-earnings popup

// Upgrade assets are data; a game usually reads them from its content folder (UpgradeData::Load).
constexpr const char* POWER_ASSET = R"({"type": "UpgradeData", "m_name": "Press power", "m_costFormat": "${0}",
  "m_benefitFormat": "+{0} a press", "m_cost": {"initialValue": 10, "increaseValue": 15},
  "m_value": {"initialValue": 1, "increaseValue": 1}, "m_levelCap": {"isCapped": true, "maxLevel": 20}})";
constexpr const char* AWAY_ASSET = R"({"type": "UpgradeData", "m_name": "Earnings while away", "m_costFormat": "${0}",
  "m_benefitFormat": "{0}/min", "m_cost": {"initialValue": 100, "increaseValue": 100},
  "m_value": {"initialValue": 10, "increaseValue": 5}})";

// Registers the upgrades on the first frame (the managers run by then) and keeps the labels true.
class Shop : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_upgradeLabel;

    // Registration comes first because Show asks for the cost of POWER, and Configure comes after
    // AWAY is known to the manager.
    void OnStart() override {
        UpgradeManager* upgrades = UpgradeManager::Instance();
        upgrades->Register(POWER, OVGameplay::UpgradeData::FromJson(nlohmann::json::parse(POWER_ASSET)), 0);
        upgrades->RegisterOfflineEarnings(AWAY, OVGameplay::UpgradeData::FromJson(nlohmann::json::parse(AWAY_ASSET)), 0);
        upgrades->Configure(false);  // pays for the time away, through the framework's popup
        Show();
    }

    // The cast drops a fraction: a value of 2.5 would add 2 coins.
    void Press() {
        SimpleBank::Instance()->AddMoney(static_cast<int64_t>(UpgradeManager::Instance()->GetValue(POWER)));
    }

    void BuyPower() {
        UpgradeManager* upgrades = UpgradeManager::Instance();
        // The cap is tested before the purchase, so at the top level the short circuit leaves the
        // coins alone. Upgrade runs only once Purchase has succeeded.
        if (!upgrades->IsAtLevelCap(POWER) && SimpleBank::Instance()->Purchase(upgrades->GetCost(POWER)))
            upgrades->Upgrade(POWER);
        Show();
    }

    // The same two conditions as BuyPower, but without spending, so the bot can choose between
    // buying and pressing.
    bool CanBuy() const {
        UpgradeManager* upgrades = UpgradeManager::Instance();
        return !upgrades->IsAtLevelCap(POWER) && SimpleBank::Instance()->CanAfford(upgrades->GetCost(POWER));
    }

private:
    // Called at the start and after a purchase attempt; a plain press changes only coins, which
    // CoinWidget shows.
    void Show() {
        UpgradeManager* upgrades = UpgradeManager::Instance();
        if (auto* t = m_upgradeLabel.Get())
            t->SetText(upgrades->IsAtLevelCap(POWER) ? "Press power: max"
                                                     : "Press power " + upgrades->GetCostFormatted(POWER, -1, "#,##0"));
    }
};

// Plays without a player: presses, buys the upgrade whenever it can, collects offline earnings.
class AutoPlayer : public engine::Component {
public:
    engine::Ref<Shop> m_shop;

    void OnUpdate() override {
        // Acts on updates 6, 12, 18 and so on, with at most one action each time.
        if (++m_frame % 6 != 0) return;
        Shop* shop = m_shop.Get();
        if (!shop) return;
        // The popup goes first: while one exists the bot neither buys nor presses.
        if (auto* popup = GetRuntime().FindObjectOfType<OVGameplay::OfflineEarningsPopUp>()) {
            // A closing popup can still be found on a later turn; without this test its amount
            // would be counted twice.
            if (!popup->IsClosing()) {
                s_collected += popup->GetAmount();
                popup->OnContinueButtonPressed();
            }
        } else if (shop->CanBuy()) {
            shop->BuyPower();
        } else {
            shop->Press();
        }
    }

private:
    int m_frame = 0;
};

void BuildMain(engine::Runtime& rt, OVCore::Bootstrap& boot, bool autoPlay) {
    engine::SceneObject* managers = rt.CreateObject("Managers");
    // Kept inactive while its components are added; the start-up activates it through the
    // execution order list below.
    managers->SetActive(false);
    managers->AddComponent<SimpleBank>();
    managers->AddComponent<UpgradeManager>();
    boot.m_sceneExecutionOrder.emplace_back(managers);

    engine::ui::Canvas* canvas = kit::MakeCanvas(rt, "Shop", 0);
    engine::SceneObject* c = &canvas->Owner();
    kit::MakeImage(rt, c, "Backdrop", {1080.f, 1920.f}, {}, {0.12f, 0.22f, 0.20f, 1.f})->GetRectTransform()->Stretch();

    // The coin counter follows the bank by itself.
    engine::ui::Text* coins = kit::MakeText(rt, c, "Coins", "", 140.f, kit::GOLD, {900.f, 200.f}, {0.f, 620.f});
    coins->m_bold = true;
    auto* widget = coins->Owner().AddComponent<OVGameplay::CoinWidget>();
    widget->m_currentMoney = engine::Ref<engine::ui::Text>(coins);
    widget->m_currencyPrefix.assign(1, '$');

    // Made before the buttons, since their click handlers need its address.
    auto* shop = c->AddComponent<Shop>();
    kit::MakeButton(rt, c, "Press", kit::ACCENT, {0.f, 0.f}, {600.f, 600.f})->OnClick().Add(shop, &Shop::Press);
    engine::ui::Button* buy = kit::MakeButton(rt, c, "Press power", kit::POSITIVE, {0.f, -560.f}, {860.f, 170.f});
    buy->OnClick().Add(shop, &Shop::BuyPower);
    engine::Transform* label = buy->GetTransform().Find("Label");  // MakeButton's own label
    // Show writes to this text, so the caption given to MakeButton lasts only until Shop starts.
    shop->m_upgradeLabel = engine::Ref<engine::ui::Text>(label->Owner().GetComponent<engine::ui::Text>());
    if (autoPlay) c->AddComponent<AutoPlayer>()->m_shop = engine::Ref<Shop>(shop);
}

}  // namespace

OVCore::GameStart CoinPressGame(bool autoPlay) {
    OVCore::GameStart game;
    game.name = "coin-press";  // no buckets of its own: the bank and the upgrades keep their keys
    game.firstScene = "Main";
    // Captures autoPlay by value because the builder runs after this function has returned.
    game.buildFirstScene = [autoPlay](engine::Runtime& rt, engine::Scene&, OVCore::Bootstrap& boot) {
        BuildMain(rt, boot, autoPlay);
    };
    return game;
}

int64_t CollectedWhileAway() { return s_collected; }

// Works at any point in the run: a missing service or an upgrade not yet registered counts as 0,
// giving "coins 0 press 0" before the game has started.
std::string Progress() {
    auto* bank = SimpleBank::InstanceIfExists();
    auto* upgrades = UpgradeManager::InstanceIfExists();
    const bool registered = upgrades && upgrades->IsRegistered(POWER);
    return "coins " + std::to_string(bank ? bank->Money() : 0) + " press " +
           std::to_string(registered ? static_cast<int>(upgrades->GetValue(POWER)) : 0);
}

}  // namespace press
