/*
 * Shows one look's state as text and a button, and turns a press into a purchase or an equip.
 * Refresh works everything out anew from ProgressionLoop and the bank, so it can run at any time;
 * bank and unlock events, a press and enabling the row all lead to it. The handlers added in
 * OnCreate are removed in OnDestroy.
 */
#include "game/meta/KnifeShopRow.h"

#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UnlockManager.h"

using LookState = ProgressionLoop::LookState;
using OVGameplay::UnlockManager;

std::string KnifeShopRow::StateText(LookState state, const ProgressionLoop::Look& look) {
    switch (state) {
        case LookState::EQUIPPED: return "WORN";
        case LookState::OWNED: return "OWNED";
        case LookState::FOR_SALE: return "$" + std::to_string(look.price);
        case LookState::LOCKED: return look.unlockLevel > 0 ? "LEVEL " + std::to_string(look.unlockLevel) : "LOCKED";
    }
    return {};
}

std::string KnifeShopRow::ActionText(LookState state) {
    switch (state) {
        case LookState::OWNED: return "WEAR";
        case LookState::FOR_SALE: return "BUY";
        default: return {};
    }
}

void KnifeShopRow::OnCreate() {
    OVGameplay::SimpleBank::MoneyValueChanged.Add(this, &KnifeShopRow::SimpleBank_MoneyValueChanged);
    UnlockManager::CosmeticEquipped.Add(this, &KnifeShopRow::UnlockManager_Changed);
    UnlockManager::CosmeticUnlocked.Add(this, &KnifeShopRow::UnlockManager_Changed);
    Refresh();
}

void KnifeShopRow::OnDestroy() {
    OVGameplay::SimpleBank::MoneyValueChanged.Remove(this, &KnifeShopRow::SimpleBank_MoneyValueChanged);
    UnlockManager::CosmeticEquipped.Remove(this, &KnifeShopRow::UnlockManager_Changed);
    UnlockManager::CosmeticUnlocked.Remove(this, &KnifeShopRow::UnlockManager_Changed);
}

void KnifeShopRow::OnPressed() {
    ProgressionLoop* loop = ProgressionLoop::InstanceIfExists();
    if (!loop) return;
    // For any state but FOR_SALE the press goes to EquipLook, which itself refuses a look that is
    // not owned.
    if (loop->StateOf(m_lookId) == LookState::FOR_SALE) loop->BuyLook(m_lookId);
    else loop->EquipLook(m_lookId);
    Refresh();
}

void KnifeShopRow::Refresh() {
    const ProgressionLoop* loop = ProgressionLoop::InstanceIfExists();
    const ProgressionLoop::Look* look = loop ? loop->FindLook(m_lookId) : nullptr;
    // A missing loop or an unknown id counts as LOCKED, which hides the button; the empty Look
    // then gives the text "LOCKED", as its unlockLevel is 0.
    const LookState state = look ? loop->StateOf(m_lookId) : LookState::LOCKED;
    const ProgressionLoop::Look none;
    if (engine::ui::Text* t = m_state.Get()) t->SetText(StateText(state, look ? *look : none));
    const std::string action = ActionText(state);
    // EQUIPPED has no action text, so a check mark takes its place.
    if (engine::ui::Text* t = m_actionLabel.Get()) t->SetText(state == LookState::EQUIPPED ? "\u2713" : action);
    if (engine::ui::Button* b = m_action.Get()) {
        // A look that comes with a level has nothing to press until then.
        b->Owner().SetActive(state != LookState::LOCKED);
        const auto* bank = OVGameplay::SimpleBank::InstanceIfExists();
        // A worn look, or one too dear, keeps its button visible but not pressable: at a price of
        // 400 it is enabled only when CanAfford(400) holds.
        b->m_interactable = state == LookState::OWNED ||
                            (state == LookState::FOR_SALE && bank && bank->CanAfford(look ? look->price : 0));
    }
}
