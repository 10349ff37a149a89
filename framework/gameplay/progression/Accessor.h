#pragma once
// Base of a singleton that wraps a list and a saved index into it (C derives from Accessor<C, T>).
//
// Get(index) with count items, when looping: m_loopLastX −1 repeats the whole list (the remainder
// keeps the index's sign, so a negative index clamps to 0); X ≥ 1 repeats only the last X items
// after the end (count 10, X 3: 10, 11, 12, 13 → 7, 8, 9, 7). Otherwise m_clamp holds an index past
// the end at the last item. An empty list, an X outside −1 and 1..count, or an index outside the
// list when neither looping nor clamping are programming errors (std::logic_error family).
//
// The index lives in the save store (UseBuckets() true: key SetIndexSaveKey(), sub key
// SetIndexSaveSubKey(); the key must be registered by a bucket) or in the plain preference store
// under the two concatenated.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneSingleton.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/PreferenceStoreExtension.h"

namespace OVGameplay {

template <class C, class T>
class Accessor : public engine::SceneSingleton<C> {
public:
    bool m_clamp = false;
    bool m_loop = true;
    int m_loopLastX = -1;

    T GetRandom() const { return Get(engine::Random::Range(0, static_cast<int>(List().size()))); }

    int GetIndex(int defaultValue) const {
        if (m_useBuckets) return Orvane::GetInt(m_saveKey, defaultValue, m_saveSubKey);
        engine::PreferenceStore* prefs = PreferenceStoreExtension::Store();
        return prefs ? prefs->GetInt(m_saveKey + m_saveSubKey, defaultValue) : defaultValue;
    }
    void SetIndex(int value) {
        if (m_useBuckets) {
            Orvane::SetInt(m_saveKey, value, m_saveSubKey);
        } else if (engine::PreferenceStore* prefs = PreferenceStoreExtension::Store()) {
            prefs->SetInt(m_saveKey + m_saveSubKey, value);
        }
    }
    void IncrementIndex(int increment) { SetIndex(GetIndex(0) + increment); }

    T GetCurrent() const { return Get(GetIndex(0)); }

    T Get(int index) const {
        const std::vector<T>& list = List();
        const int count = static_cast<int>(list.size());
        if (m_loop) {
            if (m_loopLastX == -1) {
                index %= count;
            } else if (index > count - 1) {
                if (m_loopLastX < 1 || m_loopLastX > count)
                    throw std::invalid_argument("Accessor: m_loopLastX " + std::to_string(m_loopLastX) +
                                                " is neither -1 nor within 1.." + std::to_string(count));
                // The same item as stepping back by X until inside, without the steps.
                const int first = count - m_loopLastX;
                index = first + (index - first) % m_loopLastX;
            }
            index = std::clamp(index, 0, count - 1);
        } else if (m_clamp) {
            index = std::min(index, count - 1);
        }
        if (index < 0 || index >= count)
            throw std::out_of_range("Accessor: index " + std::to_string(index) + " is outside a list of " +
                                    std::to_string(count));
        return list[static_cast<size_t>(index)];
    }

protected:
    virtual std::string SetIndexSaveKey() { return {}; }
    virtual std::string SetIndexSaveSubKey() { return {}; }
    virtual bool UseBuckets() { return false; }

    void Init() override {
        m_saveKey = SetIndexSaveKey();
        m_saveSubKey = SetIndexSaveSubKey();
        m_useBuckets = UseBuckets();
    }

    // Shared with the caller: later changes to the list show here.
    void SetList(std::shared_ptr<std::vector<T>> list) { m_list = std::move(list); }
    template <class It>
    void SetList(It first, It last) {
        m_list = std::make_shared<std::vector<T>>(first, last);
    }
    void Add(const std::vector<T>& items) { Own().insert(Own().end(), items.begin(), items.end()); }
    void Add(const T& item) { Own().push_back(item); }
    void Remove(const std::vector<T>& items) {
        for (const T& item : items) Remove(item);
    }
    void Remove(const T& item) {
        std::vector<T>& list = Own();
        if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
    }
    std::vector<T>& GetList() { return Own(); }

private:
    const std::vector<T>& List() const {
        if (!m_list || m_list->empty()) throw std::logic_error("Accessor: the list is empty");
        return *m_list;
    }
    std::vector<T>& Own() {
        if (!m_list) m_list = std::make_shared<std::vector<T>>();
        return *m_list;
    }

    std::shared_ptr<std::vector<T>> m_list;
    std::string m_saveKey;
    std::string m_saveSubKey;
    bool m_useBuckets = false;
};

}  // namespace OVGameplay
