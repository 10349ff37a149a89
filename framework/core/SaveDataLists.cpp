// The list and dictionary operations built once for the element types every game uses, so the
// store's header needs no JSON library.
#include "framework/core/SaveDataLists.h"

#include <cstdint>

namespace OVCore::SaveData {

// Compiles GetList and SetList for T into this translation unit, so callers that see just the
// declarations can link to them. A type not listed below needs SaveDataLists.h where it is used.
#define EMBERBLADE_SAVE_LIST(T)                                                                      \
    template std::vector<T> SaveDataManager::GetList<T>(std::string_view, std::string_view) const; \
    template void SaveDataManager::SetList<T>(std::string_view, const std::vector<T>&, std::string_view);
// K and V are separate macro arguments, since the preprocessor would split a type such as
// std::map<K, V> at its comma.
#define EMBERBLADE_SAVE_DICTIONARY(K, V)                                                                   \
    template std::map<K, V> SaveDataManager::GetDictionary<K, V>(std::string_view, std::string_view) const; \
    template void SaveDataManager::SetDictionary<K, V>(std::string_view, const std::map<K, V>&, std::string_view);
// One key type gives six value types, so the three key types used below build 18 dictionaries.
#define EMBERBLADE_SAVE_DICTIONARIES(K)            \
    EMBERBLADE_SAVE_DICTIONARY(K, std::string)     \
    EMBERBLADE_SAVE_DICTIONARY(K, int32_t)         \
    EMBERBLADE_SAVE_DICTIONARY(K, int64_t)         \
    EMBERBLADE_SAVE_DICTIONARY(K, float)           \
    EMBERBLADE_SAVE_DICTIONARY(K, double)          \
    EMBERBLADE_SAVE_DICTIONARY(K, bool)

// The same type must not be listed twice: a program may hold only one explicit instantiation
// definition of each.
EMBERBLADE_SAVE_LIST(std::string)
EMBERBLADE_SAVE_LIST(int32_t)
EMBERBLADE_SAVE_LIST(int64_t)
EMBERBLADE_SAVE_LIST(float)
EMBERBLADE_SAVE_LIST(double)
EMBERBLADE_SAVE_LIST(bool)
EMBERBLADE_SAVE_DICTIONARIES(std::string)
EMBERBLADE_SAVE_DICTIONARIES(int32_t)
EMBERBLADE_SAVE_DICTIONARIES(int64_t)

#undef EMBERBLADE_SAVE_DICTIONARIES
#undef EMBERBLADE_SAVE_DICTIONARY
#undef EMBERBLADE_SAVE_LIST

}  // namespace OVCore::SaveData
