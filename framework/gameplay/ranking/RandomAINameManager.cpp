/*
 * Hands out names from two lists in their current order, both read through one cursor in Next.
 * Installing or shuffling the lists leaves the cursor where it was, and Next brings it back into
 * range when needed.
 */
#include "framework/gameplay/ranking/RandomAINameManager.h"

#include "engine/core/Random.h"
#include "framework/gameplay/utilities/ListExtensions.h"

namespace OVGameplay {

void RandomAINameManager::SetNameLists(std::vector<std::string> nameList, std::vector<std::string> nameListRestricted) {
    m_nameList = std::move(nameList);
    m_nameListRestricted = std::move(nameListRestricted);
}

void RandomAINameManager::ShuffleList(int newSeed) {
    // Both shuffles work in place, so a seed repeats an order only when the lists start in the
    // same order.
    if (newSeed > 0) engine::Random::InitState(static_cast<uint32_t>(newSeed));
    ListExtensions::Shuffle(m_nameList);
    ListExtensions::Shuffle(m_nameListRestricted);
}

std::string RandomAINameManager::Next(const std::vector<std::string>& list) {
    if (list.empty()) return {};
    // An index left beyond this list by the longer one starts it again from the top.
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= list.size()) m_currentIndex = 0;
    std::string name = list[static_cast<size_t>(m_currentIndex)];
    m_currentIndex = static_cast<size_t>(m_currentIndex) + 1 >= list.size() ? 0 : m_currentIndex + 1;
    return name;
}

std::string RandomAINameManager::GetRandomName() { return Next(m_nameList); }
std::string RandomAINameManager::GetRandomNameRestricted() { return Next(m_nameListRestricted); }

}  // namespace OVGameplay
