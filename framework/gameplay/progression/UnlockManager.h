#pragma once
// Which cosmetics the player has unlocked, skipped (passed over) and seen, and which one is worn.
//
// The lists live under one sub key of the save store and are written after every change except
// RemoveFromSeenCosmetics (written with the next change). Each list is written before the event
// of the change is raised, so a handler reading the store sees the new lists.
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace OVGameplay {

class UnlockManager {
public:
    using StringDelegate = engine::Event<const std::string&>;

    static constexpr const char* KEY_UNLOCKED = "unlocked_items";
    static constexpr const char* KEY_SKIPPED = "skipped_items";
    static constexpr const char* KEY_SEEN = "seen_cosmetics";
    static constexpr const char* KEY_CURRENT = "current_cosmetic";

    static inline StringDelegate CosmeticEquipped;
    static inline StringDelegate CosmeticUnlocked;
    static inline StringDelegate CosmeticSkipped;

    // Loads the lists; on the first run the default is unlocked, worn and seen, and all is saved.
    void ConfigureSystem(std::string defaultCosmetic, std::string subKey);

    // Nothing for an empty or already unlocked id.
    void UnlockItemWithClientID(const std::string& clientID, bool equip);
    // Only an unlocked id can be worn.
    void Equip(const std::string& clientID);
    void RemoveUnlock(const std::string& clientID);
    // An empty or unlocked id is not listed; the lists are saved either way.
    void SkipItemWithClientID(const std::string& clientID);
    void ClearSkippedItems();
    // The first occurrence only.
    void RemoveFromSeenCosmetics(const std::string& clientID);

    std::string GetCurrentCosmetic() const;
    const std::vector<std::string>& GetUnlockedItems() const { return m_unlockedItems; }
    const std::vector<std::string>& GetSkippedItems() const { return m_skippedItems; }
    const std::vector<std::string>& GetSeenCosmetics() const { return m_seenCosmetics; }
    bool HasUnlockedItem(const std::string& clientID) const;
    bool HasSkippedItem(const std::string& clientID) const;
    bool HasSeenCosmetic(const std::string& clientID) const;
    int NumberOfCosmeticsUnlocked() const { return static_cast<int>(m_unlockedItems.size()); }
    int NumberOfCosmeticsSkipped() const { return static_cast<int>(m_skippedItems.size()); }
    int GetSeenCosmeticCount() const { return static_cast<int>(m_seenCosmetics.size()); }

private:
    void Save();

    std::string m_defaultCosmetic;
    std::string m_subKey;
    std::vector<std::string> m_unlockedItems;
    std::vector<std::string> m_skippedItems;
    std::vector<std::string> m_seenCosmetics;
    std::string m_currentCosmeticItem;
};

}  // namespace OVGameplay
