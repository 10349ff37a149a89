#pragma once
// The authored cosmetics and the player's unlocks of them: checks ids against the list, and answers
// the ordered queries used to cycle through the owned looks.
//
// The unlock lists are configured in the first-frame hook; no query is valid before that.
//
// Saved lists outlive content: an id unlocked, worn or seen in an older version may be missing from
// today's list. Such ids stay saved (an update may bring the cosmetic back) but count for nothing:
// cycling walks the owned cosmetics of today's list, an unknown worn id shows the default, and the
// "seen them all" check looks at today's ids, each once.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneSingleton.h"
#include "framework/gameplay/progression/CosmeticData.h"
#include "framework/gameplay/progression/UnlockManager.h"

namespace OVGameplay {

class CosmeticManager : public engine::SceneSingleton<CosmeticManager> {
public:
    std::string m_subKey;
    std::vector<CosmeticData> m_cosmetics;
    CosmeticData m_defaultCosmetic;
    std::vector<CosmeticData> m_VIPCosmetics;

    void OnStart() override;
    bool IsConfigured() const { return m_configured; }

    // An invalid id is logged and refused.
    void UnlockItemWithClientID(const std::string& clientID, bool equip);
    void SkipItemWithClientID(const std::string& clientID);
    void EquipCosmetic(const std::string& clientID) { m_cosmeticManager.Equip(clientID); }
    void RemoveUnlock(const std::string& clientID) { m_cosmeticManager.RemoveUnlock(clientID); }

    bool IsClientIDValid(const std::string& clientID) const;
    // The default cosmetic when no cosmetic has that id.
    const CosmeticData& GetCosmeticFromClientID(const std::string& clientID) const;
    const CosmeticData& GetEquippedCosmetic() const { return GetCosmeticFromClientID(GetClientIDOfCurrentCosmetic()); }
    engine::SceneObject* GetEquipped() const { return GetEquippedCosmetic().gameObject.Get(); }
    std::string GetClientIDOfCurrentCosmetic() const { return m_cosmeticManager.GetCurrentCosmetic(); }
    bool HasUnlockedCosmetic(const std::string& clientID) const { return m_cosmeticManager.HasUnlockedItem(clientID); }
    bool HasSkippedCosmetic(const std::string& clientID) const { return m_cosmeticManager.HasSkippedItem(clientID); }
    int NumberOfUnlocks() const { return m_cosmeticManager.NumberOfCosmeticsUnlocked(); }
    // One less than the number of cosmetics, at least 1.
    int NumberOfCosmetics() const;
    const std::vector<CosmeticData>& GetAllCosmetics() const { return m_cosmetics; }

    void CycleForwardsThroughCosmetics();
    void CycleBackwardThroughCosmetics();
    const CosmeticData& GetNextCosmetic() const;
    const CosmeticData& GetNextSkippableCosmetic() const;

    // Owned: today's unlocked cosmetics in list order, then the always-available ones not yet in it
    // (or every cosmetic when onlyIncludeUnlocked is false).
    std::vector<const CosmeticData*> GetAllCosmeticsInGame(bool onlyIncludeUnlocked) const;
    // Owned or skipped: today's cosmetics unlocked or skipped, in list order (or all).
    std::vector<const CosmeticData*> GetAllSkippableCosmeticsInGame(bool onlyIncludeUnlocked) const;
    // std::out_of_range for a position outside the list.
    std::string ClientIDFromUnlockedIndex(int index, bool onlyIncludeUnlocked) const;
    std::string ClientIDFromUnlockedSkipIndex(int index, bool onlyIncludeUnlocked) const;
    // -1 when the worn id is not in the list.
    int GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const;
    int GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const;

    // This system defines no unlock order: there is never a next unlock, and all are unlocked in order.
    const CosmeticData* GetNextUnlock(bool /*ignoreAnyItemWithProgress*/) const { return nullptr; }
    bool HasUnlockedAllItemsInCosmeticOrder() const { return true; }

    UnlockManager& Unlocks() { return m_cosmeticManager; }
    const UnlockManager& Unlocks() const { return m_cosmeticManager; }

private:
    void CheckSeenCosmetics();
    static int IndexOf(const std::vector<const CosmeticData*>& list, const std::string& clientID);
    static const std::string& IdAt(const std::vector<const CosmeticData*>& list, int index);
    // The id after (step 1) or before (step -1) the worn one, wrapping; an unknown worn id counts as -1.
    std::string NeighbourId(const std::vector<const CosmeticData*>& list, int step) const;

    UnlockManager m_cosmeticManager;
    bool m_configured = false;
};

}  // namespace OVGameplay
