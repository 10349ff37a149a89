#pragma once
// Display names for computer opponents from two tables: a mixed-script list (Latin, Chinese,
// Japanese, Korean) and a restricted plain-ASCII list. One cursor is shared by both lists. The
// tables are content: the game installs them at start-up (content::InstallAINames).
#include <string>
#include <vector>

namespace OVGameplay {

class RandomAINameManager {
public:
    static void SetNameLists(std::vector<std::string> nameList, std::vector<std::string> nameListRestricted);
    static const std::vector<std::string>& NameList() { return m_nameList; }
    static const std::vector<std::string>& NameListRestricted() { return m_nameListRestricted; }

    // newSeed > 0 re-seeds the shared generator first, so the order repeats; otherwise the shuffle
    // continues from the generator's current state.
    static void ShuffleList(int newSeed);
    // The entry at the shared cursor, which then advances; the cursor wraps at the length of the list
    // read. Empty when that list is empty.
    static std::string GetRandomName();
    static std::string GetRandomNameRestricted();

    static int CurrentIndex() { return m_currentIndex; }
    static void SetCurrentIndex(int index) { m_currentIndex = index; }

private:
    static std::string Next(const std::vector<std::string>& list);

    static inline std::vector<std::string> m_nameList;
    static inline std::vector<std::string> m_nameListRestricted;
    static inline int m_currentIndex = 0;
};

}  // namespace OVGameplay
