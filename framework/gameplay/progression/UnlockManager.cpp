/*
 * Keeps three id lists and the worn cosmetic in memory and copies them to the save store under one
 * sub key. ConfigureSystem() has to run first, since it sets that key and replaces the lists with
 * the stored ones. Changes then edit the lists, call Save() and raise their event, if they have
 * one.
 */
#include "framework/gameplay/progression/UnlockManager.h"

#include <algorithm>

#include "framework/core/Orvane.h"

namespace OVGameplay {

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

void UnlockManager::ConfigureSystem(std::string defaultCosmetic, std::string subKey) {
    // Both fields are set before any reading: the lists need the sub key, and GetCurrentCosmetic()
    // needs the default as well.
    m_defaultCosmetic = std::move(defaultCosmetic);
    m_subKey = std::move(subKey);
    m_seenCosmetics = Orvane::GetList<std::string>(KEY_SEEN, m_subKey);
    m_unlockedItems = Orvane::GetList<std::string>(KEY_UNLOCKED, m_subKey);
    m_skippedItems = Orvane::GetList<std::string>(KEY_SKIPPED, m_subKey);
    // An empty unlocked list counts as a first run, even when RemoveUnlock() emptied it.
    if (!m_unlockedItems.empty()) {
        m_currentCosmeticItem = GetCurrentCosmetic();
        return;
    }
    m_unlockedItems = {m_defaultCosmetic};
    m_currentCosmeticItem = m_defaultCosmetic;
    m_seenCosmetics.push_back(m_defaultCosmetic);
    Save();
}

void UnlockManager::UnlockItemWithClientID(const std::string& clientID, bool equip) {
    if (clientID.empty() || HasUnlockedItem(clientID)) return;
    // Listed before Equip(), which ignores ids that are not unlocked. With equip set,
    // CosmeticEquipped is therefore raised before CosmeticUnlocked.
    m_unlockedItems.push_back(clientID);
    if (equip) Equip(clientID);
    m_seenCosmetics.push_back(clientID);
    Save();
    CosmeticUnlocked.Invoke(clientID);
}

void UnlockManager::Equip(const std::string& clientID) {
    if (!HasUnlockedItem(clientID)) return;
    m_currentCosmeticItem = clientID;
    Save();
    CosmeticEquipped.Invoke(clientID);
}

void UnlockManager::RemoveUnlock(const std::string& clientID) {
    auto it = std::find(m_unlockedItems.begin(), m_unlockedItems.end(), clientID);
    if (it == m_unlockedItems.end()) return;
    m_unlockedItems.erase(it);
    Save();
}

void UnlockManager::SkipItemWithClientID(const std::string& clientID) {
    const bool skip = !clientID.empty() && !HasUnlockedItem(clientID);
    if (skip) {
        // Repeats are kept: skipping one id twice lists it twice and counts as two in
        // NumberOfCosmeticsSkipped().
        m_skippedItems.push_back(clientID);
        m_seenCosmetics.push_back(clientID);
    }
    Save();
    if (skip) CosmeticSkipped.Invoke(clientID);
}

void UnlockManager::ClearSkippedItems() {
    m_skippedItems.clear();
    Save();
}

void UnlockManager::RemoveFromSeenCosmetics(const std::string& clientID) {
    auto it = std::find(m_seenCosmetics.begin(), m_seenCosmetics.end(), clientID);
    // An id that was skipped and later unlocked is in the list twice, so it still counts as seen
    // after one removal.
    if (it != m_seenCosmetics.end()) m_seenCosmetics.erase(it);
}

// Reads the store, not m_currentCosmeticItem; the two agree because Equip() and the first run save
// right after setting the field.
std::string UnlockManager::GetCurrentCosmetic() const { return Orvane::GetString(KEY_CURRENT, m_defaultCosmetic, m_subKey); }

// The empty id is never held, even if the list contains one from an empty default.
bool UnlockManager::HasUnlockedItem(const std::string& clientID) const { return !clientID.empty() && Contains(m_unlockedItems, clientID); }

bool UnlockManager::HasSkippedItem(const std::string& clientID) const { return !clientID.empty() && Contains(m_skippedItems, clientID); }

bool UnlockManager::HasSeenCosmetic(const std::string& clientID) const { return !clientID.empty() && Contains(m_seenCosmetics, clientID); }

// Writes all four entries whichever one changed, which is how a removal from the seen list gets
// stored later.
void UnlockManager::Save() {
    Orvane::SetList(KEY_UNLOCKED, m_unlockedItems, m_subKey);
    Orvane::SetString(KEY_CURRENT, m_currentCosmeticItem, m_subKey);
    Orvane::SetList(KEY_SKIPPED, m_skippedItems, m_subKey);
    Orvane::SetList(KEY_SEEN, m_seenCosmetics, m_subKey);
    Orvane::Save();
}

}  // namespace OVGameplay
