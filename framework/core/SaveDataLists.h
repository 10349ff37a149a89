#pragma once
// The list and dictionary operations of the save store, for element types beyond those the
// framework builds (see SaveDataManager.h): include this where such a type is used.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/core/SaveDataManager.h"

namespace OVCore::SaveData {

// The stored form of a list: the engine serializer writes it as {"savedList":[...]}.
template <class T>
struct ListSaveHolder {
    std::vector<T> savedList;
};

template <class T>
void to_json(nlohmann::json& j, const ListSaveHolder<T>& holder) {
    j = nlohmann::json{{"savedList", holder.savedList}};
}
template <class T>
void from_json(const nlohmann::json& j, ListSaveHolder<T>& holder) {
    // A member that is missing leaves the field at its default, as the engine serializer does.
    if (auto it = j.find("savedList"); it != j.end()) it->get_to(holder.savedList);
}

// The stored form of a dictionary: parallel key and value lists.
template <class K, class V>
struct TemplateDictionary {
    std::vector<K> key;
    std::vector<V> value;
};

template <class K, class V>
void to_json(nlohmann::json& j, const TemplateDictionary<K, V>& d) {
    j = nlohmann::json{{"key", d.key}, {"value", d.value}};
}

// ---------------------------------------------------------------- templates

template <class T>
std::vector<T> SaveDataManager::GetList(std::string_view key, std::string_view subKey) const {
    try {
        std::string text = GetString(key, "", subKey);
        if (text.empty()) return {};
        return nlohmann::json::parse(text).template get<ListSaveHolder<T>>().savedList;
    } catch (const std::exception&) {
        return {};
    }
}

template <class T>
void SaveDataManager::SetList(std::string_view key, const std::vector<T>& list, std::string_view subKey) {
    try {
        nlohmann::json j = ListSaveHolder<T>{list};
        SetString(key, j.dump(), subKey);
    } catch (const std::exception& e) {
        LogIgnored("SetList", key, e);  // a list that cannot be written stores nothing
    }
}

template <class K, class V>
std::map<K, V> SaveDataManager::GetDictionary(std::string_view key, std::string_view subKey) const {
    std::map<K, V> out;
    try {
        std::string text = GetString(key, "", subKey);
        if (text.empty()) return out;
        nlohmann::json j = nlohmann::json::parse(text);
        const nlohmann::json& keys = j.at("key");
        const nlohmann::json& values = j.at("value");
        // What was added before a bad element stays.
        for (size_t i = 0; i < keys.size(); ++i) out.emplace(keys.at(i).template get<K>(), values.at(i).template get<V>());
    } catch (const std::exception&) {
    }
    return out;
}

template <class K, class V>
void SaveDataManager::SetDictionary(std::string_view key, const std::map<K, V>& dictionary, std::string_view subKey) {
    try {
        TemplateDictionary<K, V> holder;
        for (const auto& [k, v] : dictionary) {
            holder.key.push_back(k);
            holder.value.push_back(v);
        }
        nlohmann::json j = holder;
        SetString(key, j.dump(), subKey);
    } catch (const std::exception& e) {
        LogIgnored("SetDictionary", key, e);
    }
}

}  // namespace OVCore::SaveData
