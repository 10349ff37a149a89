/*
 * Joins the authored cosmetic lists to the unlock state held by the UnlockManager. Unlocks and
 * skips pass an id check, change that state and then run the seen-them-all check. Queries build a
 * fresh ordered list from the authored data, filtered by the saved state, and cycling finds the
 * worn id in such a list and equips its neighbour. OnStart has to configure the unlock state
 * before any of this gives meaningful answers.
 */
#include "framework/gameplay/progression/CosmeticManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace OVGameplay {

void CosmeticManager::OnStart() {
    m_cosmeticManager.ConfigureSystem(m_defaultCosmetic.clientID, m_subKey);
    m_configured = true;
}

void CosmeticManager::UnlockItemWithClientID(const std::string& clientID, bool equip) {
    if (!IsClientIDValid(clientID)) {
        engine::Log::Error(clientID + "  is not a valid unlock id", &Owner());
        return;
    }
    m_cosmeticManager.UnlockItemWithClientID(clientID, equip);
    CheckSeenCosmetics();
}

void CosmeticManager::SkipItemWithClientID(const std::string& clientID) {
    if (!IsClientIDValid(clientID)) {
        engine::Log::Error(clientID + "  is not a valid client id to skip", &Owner());
        return;
    }
    m_cosmeticManager.SkipItemWithClientID(clientID);
    CheckSeenCosmetics();
}

// Once every cosmetic has been seen, the skipped ones become unseen again and return to the
// rotation. Each id counts once: a look skipped twice has not made the player see another one.
void CosmeticManager::CheckSeenCosmetics() {
    // The empty-list test matters because the loop below would otherwise pass without having
    // checked a single cosmetic.
    if (m_cosmeticManager.GetSeenCosmeticCount() == 0 || m_cosmetics.empty()) return;
    for (const CosmeticData& c : m_cosmetics)
        if (!m_cosmeticManager.HasSeenCosmetic(c.clientID)) return;
    // With A, B and C all seen and B skipped, only B becomes unseen. The inner loop repeats the
    // removal until the id no longer counts as seen, since one removal may leave another entry of
    // it. The skipped list is cleared last because this loop still reads it.
    for (const CosmeticData& c : m_cosmetics)
        if (m_cosmeticManager.HasSkippedItem(c.clientID))
            while (m_cosmeticManager.HasSeenCosmetic(c.clientID)) m_cosmeticManager.RemoveFromSeenCosmetics(c.clientID);
    m_cosmeticManager.ClearSkippedItems();
}

bool CosmeticManager::IsClientIDValid(const std::string& clientID) const {
    return !clientID.empty() &&
           std::any_of(m_cosmetics.begin(), m_cosmetics.end(), [&](const CosmeticData& c) { return c.clientID == clientID; });
}

const CosmeticData& CosmeticManager::GetCosmeticFromClientID(const std::string& clientID) const {
    for (const CosmeticData& c : m_cosmetics)
        if (c.clientID == clientID) return c;
    return m_defaultCosmetic;
}

// The size is cast before the subtraction, so an empty list gives -1 and then 1 instead of
// wrapping around as unsigned. Five cosmetics give 4.
int CosmeticManager::NumberOfCosmetics() const { return std::max(1, static_cast<int>(m_cosmetics.size()) - 1); }

// The pointers refer to elements of m_cosmetics and m_VIPCosmetics, so they dangle once either
// vector reallocates; use the result at once and don't store it.
std::vector<const CosmeticData*> CosmeticManager::GetAllCosmeticsInGame(bool onlyIncludeUnlocked) const {
    std::vector<const CosmeticData*> list;
    for (const CosmeticData& c : m_cosmetics)
        if (!onlyIncludeUnlocked || m_cosmeticManager.HasUnlockedItem(c.clientID)) list.push_back(&c);
    // Ids already in the list are passed over, so an always-available look that is also unlocked
    // takes one place in the cycle, not two.
    if (onlyIncludeUnlocked)
        for (const CosmeticData& vip : m_VIPCosmetics)
            if (IndexOf(list, vip.clientID) < 0) list.push_back(&vip);
    return list;
}

std::vector<const CosmeticData*> CosmeticManager::GetAllSkippableCosmeticsInGame(bool onlyIncludeUnlocked) const {
    std::vector<const CosmeticData*> list;
    for (const CosmeticData& c : m_cosmetics)
        if (!onlyIncludeUnlocked || m_cosmeticManager.HasUnlockedItem(c.clientID) || m_cosmeticManager.HasSkippedItem(c.clientID))
            list.push_back(&c);
    return list;
}

int CosmeticManager::IndexOf(const std::vector<const CosmeticData*>& list, const std::string& clientID) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->clientID == clientID) return static_cast<int>(i);
    return -1;
}

// The returned reference belongs to the cosmetic, not to the list, so it outlives a temporary list
// passed in by the caller.
const std::string& CosmeticManager::IdAt(const std::vector<const CosmeticData*>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw std::out_of_range("cosmetic position " + std::to_string(index) + " outside a list of " + std::to_string(list.size()));
    return list[static_cast<size_t>(index)]->clientID;
}

std::string CosmeticManager::ClientIDFromUnlockedIndex(int index, bool onlyIncludeUnlocked) const {
    return IdAt(GetAllCosmeticsInGame(onlyIncludeUnlocked), index);
}

std::string CosmeticManager::ClientIDFromUnlockedSkipIndex(int index, bool onlyIncludeUnlocked) const {
    return IdAt(GetAllSkippableCosmeticsInGame(onlyIncludeUnlocked), index);
}

// The position is valid only in a list built with the same flag, so pass the same value to
// ClientIDFromUnlockedIndex.
int CosmeticManager::GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const {
    return IndexOf(GetAllCosmeticsInGame(onlyIncludeUnlocked), GetClientIDOfCurrentCosmetic());
}

int CosmeticManager::GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const {
    return IndexOf(GetAllSkippableCosmeticsInGame(onlyIncludeUnlocked), GetClientIDOfCurrentCosmetic());
}

// The wrap uses the length of the list it indexes, not the saved id count: the two differ when a
// saved id is no longer in the content or an always-available look is owned without an unlock.
std::string CosmeticManager::NeighbourId(const std::vector<const CosmeticData*>& list, int step) const {
    // Without this exit, stepping through an empty list would make IdAt throw.
    if (list.empty()) return m_defaultCosmetic.clientID;
    const int i = IndexOf(list, GetClientIDOfCurrentCosmetic());
    const int n = static_cast<int>(list.size());
    // With three entries, position 2 wraps to 0. An unknown worn id has i = -1 and so steps
    // forward to the first entry.
    if (step > 0) return IdAt(list, n - 1 < i + 1 ? 0 : i + 1);
    // Position 0 of three wraps to 2, and an unknown worn id (-1) also lands on the last entry.
    return IdAt(list, i - 1 < 0 ? n - 1 : i - 1);
}

void CosmeticManager::CycleForwardsThroughCosmetics() { m_cosmeticManager.Equip(NeighbourId(GetAllCosmeticsInGame(true), 1)); }

void CosmeticManager::CycleBackwardThroughCosmetics() { m_cosmeticManager.Equip(NeighbourId(GetAllCosmeticsInGame(true), -1)); }

const CosmeticData& CosmeticManager::GetNextCosmetic() const { return GetCosmeticFromClientID(NeighbourId(GetAllCosmeticsInGame(true), 1)); }

const CosmeticData& CosmeticManager::GetNextSkippableCosmetic() const {
    return GetCosmeticFromClientID(NeighbourId(GetAllSkippableCosmeticsInGame(true), 1));
}

}  // namespace OVGameplay
