// What a game gets by including the facade: first include of this file on purpose.
#include "framework/core/Orvane.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
constexpr bool FACADE_PULLS_IN_JSON = true;
#else
constexpr bool FACADE_PULLS_IN_JSON = false;
#endif

#include <gtest/gtest.h>

#include "framework/core/SaveDataManager.h"

namespace {

TEST(FacadeHeader, DoesNotPullInTheJsonLibrary) {
    EXPECT_FALSE(FACADE_PULLS_IN_JSON) << "every game includes Orvane.h; the JSON library stays inside the store";
}

// Lists and dictionaries of the common types still work without the JSON header in sight.
TEST(FacadeHeader, ListsAndDictionariesOfTheCommonTypesAreThereWithoutIt) {
    OVCore::SaveData::SaveDataManager store(nullptr);
    store.Initialise(nullptr);
    store.SetList<std::string>("vendor_id", {"a", "b"});
    EXPECT_EQ(store.GetList<std::string>("vendor_id", ""), (std::vector<std::string>{"a", "b"}));
    store.SetList<bool>("vendor_id", {true, false}, "b");
    EXPECT_EQ(store.GetList<bool>("vendor_id", "b"), (std::vector<bool>{true, false}));
    store.SetDictionary<std::string, int64_t>("vendor_id", {{"x", 1}, {"y", 5000000000}}, "d");
    EXPECT_EQ((store.GetDictionary<std::string, int64_t>("vendor_id", "d")),
              (std::map<std::string, int64_t>{{"x", 1}, {"y", 5000000000}}));
}

}  // namespace
