/*
 * Reads the saved key and box counts, pays out a box through its popup and fills the key row on
 * the end panel. Configure must set the prize before OnCollectPressed, which grants it, spends the
 * keys, advances the box count, saves, and tells ProgressionLoop before closing.
 */
#include "game/meta/PrizeBox.h"

#include <algorithm>

#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "game/meta/ProgressionLoop.h"

namespace PrizeBox {

// A hand-edited or imported store may hold anything: held to what counting up from it can reach.
int Keys() { return OVCore::ServiceHub::HasCore() ? std::clamp(Orvane::GetInt(KEY_KEYS, 0), 0, 1000) : 0; }
int BoxesOpened() { return OVCore::ServiceHub::HasCore() ? std::clamp(Orvane::GetInt(KEY_BOXES_OPENED, 0), 0, 1'000'000) : 0; }
// Box 0 gives 150 coins and box 3 gives 300; the clamp on the index caps the amount at 50150.
int64_t Coins(int index) { return 150 + 50 * static_cast<int64_t>(std::clamp(index, 0, 1000)); }

}  // namespace PrizeBox

void PrizeBoxPopUp::Configure(const std::string& look, const std::string& lookName, int64_t coins) {
    m_look = look;
    m_coins = look.empty() ? coins : 0;
    if (engine::ui::Text* t = m_prize.Get()) t->SetText(look.empty() ? "+" + std::to_string(m_coins) + " coins" : lookName + " knife!");
    for (const auto& ref : m_keys)
        if (OVGameplay::PrizeBoxKeyCell* key = ref.Get()) {
            key->ShowKey();
            key->PlayUnlockedAnim();
        }
}

void PrizeBoxPopUp::OnCollectPressed() {
    // Without this guard a second press would grant the prize and spend the keys again.
    if (m_collected) return;
    m_collected = true;
    if (!m_look.empty()) {
        if (auto* cosmetics = OVGameplay::CosmeticManager::InstanceIfExists()) cosmetics->UnlockItemWithClientID(m_look, true);
    } else if (auto* bank = OVGameplay::SimpleBank::InstanceIfExists()) {
        bank->AddMoney(m_coins, "prize box");
    }
    if (OVCore::ServiceHub::HasCore()) {
        // Takes off one box's keys instead of zeroing the count, so extra keys carry over: 4 held
        // leaves 1.
        Orvane::SetInt(PrizeBox::KEY_KEYS, std::max(0, PrizeBox::Keys() - PrizeBox::KEYS));
        Orvane::SetInt(PrizeBox::KEY_BOXES_OPENED, PrizeBox::BoxesOpened() + 1);
        Orvane::Save();
    }
    if (auto* loop = ProgressionLoop::InstanceIfExists()) loop->PrizeCollected(m_look.empty() ? "+" + std::to_string(m_coins) : m_look);
    Close();
}

void PrizeBoxPopUp::OnDestroy() {
    // Pairs with the increment in OnCreate; OpenPrizeBox shows no new box while this count is
    // above 0.
    --s_showing;
    PopUpBase::OnDestroy();
}

void PrizeKeysRow::OnStart() {
    // This level's key is added as the level is left; the panel shows it already.
    const int held = std::min(PrizeBox::KEYS, PrizeBox::Keys() + 1);
    for (int i = 0; i < static_cast<int>(m_keys.size()); ++i)
        if (OVGameplay::PrizeBoxKeyCell* key = m_keys[static_cast<size_t>(i)].Get()) {
            if (i < held) key->ShowKey();
            else key->UseKey();
            if (i == held - 1) key->PlayUnlockedAnim();
        }
}
