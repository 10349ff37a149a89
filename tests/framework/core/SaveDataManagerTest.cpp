/*
 * Drives a `SaveDataManager` over an on-disk preference store and checks both what its getters
 * return and what text ends up stored. A setter changes a bucket in memory. A save moment then
 * turns the bucket's entries into JSON, compresses them and stores them as one string under the
 * bucket's key, which the next start decodes again. Most tests share the fixture's `store` and
 * `prefs` and call `Restart()` between writing and reading, because without it a read only proves
 * what memory held. The start-up, round-trip and read-only tests build their own stores, as they
 * need another delegate, runtime or access mode.
 */
#include "framework/core/SaveDataManager.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/core/Compression.h"
#include "framework/core/JsonSerializer.h"
#include "support/FaultyVfs.h"
#include "support/GzipOfZeros.h"
#include "support/SaveStoreFixture.h"

namespace {

using OVCore::SaveData::BucketBase;
using OVCore::SaveData::SaveDataManager;
using OVCore::Utils::Compression;
using OVCore::Utils::JsonDictionary;
using OVCore::Utils::JsonKind;
using OVCore::Utils::JsonSerializer;
using OVCore::Utils::JsonValue;

// Not to be confused with `BUCKET_GAMEPLAY`, a separate bucket that holds `sample_ley`. The same
// text is the key under which the preference store keeps the bucket.
constexpr const char* GAMEPLAY = "BUCKET_GAMEPLAYSUBMODULE";

// The entries as stored in the preference store, decoded the long way round.
JsonDictionary StoredEntries(const engine::PreferenceStore& prefs, const std::string& bucketKey) {
    // There are two layers of JSON: an outer object with `version`, `compressed` and `data`, and
    // inside `data` the gzipped, base64-encoded text of the entries object.
    auto wrapper = JsonSerializer::JsonDecode(prefs.GetString(bucketKey));
    EXPECT_TRUE(wrapper && wrapper->IsDictionary());
    // EXPECT only records a failure and carries on, and ASSERT cannot be used in a function that
    // returns a value, so the early return keeps the lines below from reading a missing wrapper.
    if (!wrapper || !wrapper->IsDictionary()) return {};
    auto& w = wrapper->Get<JsonDictionary>();
    EXPECT_EQ(w.Find("version")->Get<std::string>(), "0.0.1.0");
    EXPECT_EQ(*w.Find("compressed"), JsonValue(true));
    auto text = Compression::DecompressStringGZip(w.Find("data")->Get<std::string>());
    EXPECT_TRUE(text);
    auto entries = JsonSerializer::JsonDecode(text.value_or(""));
    EXPECT_TRUE(entries && entries->IsDictionary());
    return entries ? entries->Get<JsonDictionary>() : JsonDictionary{};
}

std::string StoredPayloadText(const engine::PreferenceStore& prefs, const std::string& bucketKey) {
    auto wrapper = JsonSerializer::JsonDecode(prefs.GetString(bucketKey));
    return Compression::DecompressStringGZip(wrapper->Get<JsonDictionary>().Find("data")->Get<std::string>()).value();
}

using testsupport::GzipOfZeros;

// Gives the shared fixture the suite name used below. GoogleTest builds a new fixture object for
// each TEST_F, so no test sees the `store` or `prefs` of another.
class SaveStore : public testsupport::SaveStoreFixture {};

TEST_F(SaveStore, BucketsAndKeysAreRegisteredInOrder) {
    std::vector<std::string> keys;
    for (auto& b : store->GetBuckets()) keys.push_back(b->GetBucketKey());
    // Seven buckets with the fixture's delegate, against six when the store is started without
    // one.
    EXPECT_EQ(keys, (std::vector<std::string>{"BUCKET_DEVICE", "BUCKET_USE_STATS", "BUCKET_DEBUG", "Audio",
                                              "BUCKET_HAPTIC_MANAGER", GAMEPLAY, "BUCKET_GAMEPLAY"}));
    EXPECT_EQ(store->GetBucketForKey("upgrade_decay")->GetBucketKey(), GAMEPLAY);
    EXPECT_EQ(store->GetBucketForKey("SFX_ENABLED")->GetBucketKey(), "Audio");
    EXPECT_EQ(store->GetBucketForKey("original_install_version")->GetBucketKey(), "BUCKET_USE_STATS");
    EXPECT_EQ(store->GetBucketForKey("sample_ley")->GetBucketKey(), "BUCKET_GAMEPLAY");
    // An unregistered key gives null, so the tests that go straight through the result use
    // registered keys.
    EXPECT_EQ(store->GetBucketForKey("nope"), nullptr);
}

TEST_F(SaveStore, FreshInstallReadsDefaultsAndWritesNothingUntilASave) {
    EXPECT_EQ(store->GetInt("progress_manager_level", 4), 4);
    EXPECT_EQ(store->GetLong("simple_bank_money", 99), 99);
    EXPECT_EQ(store->GetFloat("current_xp", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("current_cosmetic", "d"), "d");
    EXPECT_TRUE(store->GetBool("haptic_enabled", true));
    // Reading a default does not store it or mark its bucket as changed, so this save finds
    // nothing to write.
    store->Save();
    EXPECT_TRUE(prefs->Entries().empty());
}

TEST_F(SaveStore, WritesStayInMemoryUntilASaveMoment) {
    store->SetInt("progress_manager_level", 3);
    EXPECT_EQ(store->GetInt("progress_manager_level", 0), 3);
    // A bucket is stored as a single string, so the check is for the bucket's key and not for
    // `progress_manager_level`.
    EXPECT_FALSE(prefs->HasKey(GAMEPLAY));
    store->DoOnApplicationPause(false);  // a resume writes nothing
    EXPECT_FALSE(prefs->HasKey(GAMEPLAY));
    Restart();
    EXPECT_EQ(store->GetInt("progress_manager_level", 0), 0);  // lost: never saved

    store->SetInt("progress_manager_level", 3);
    // Only a pause with `true` is a save moment; the restart that follows reads the value back
    // from the store.
    store->DoOnApplicationPause(true);
    Restart();
    EXPECT_EQ(store->GetInt("progress_manager_level", 0), 3);

    store->SetInt("progress_manager_level", 5);
    store->DoOnApplicationQuit();
    Restart();
    EXPECT_EQ(store->GetInt("progress_manager_level", 0), 5);
    // Its connections go before the file layer they were opened through.
    store.reset();
    prefs.reset();
}

TEST_F(SaveStore, StoredFormsOfEachTypeAfterARestart) {
    store->SetLong("simple_bank_money", 1520);
    // The lowest 64-bit value has no positive counterpart, so code that parsed the digits first
    // and negated afterwards would overflow on it.
    store->SetLong("while_away_time_stamp", std::numeric_limits<int64_t>::min());
    store->SetFloat("current_xp", 2.0f);
    store->SetFloat("upgrade_decay", 0.35f);
    store->SetBool("haptic_enabled", false);
    store->SetBool("SFX_ENABLED", true);
    store->SetString("current_cosmetic", "blade");
    store->Save();

    JsonDictionary entries = StoredEntries(*prefs, GAMEPLAY);
    // Longs are stored as decimal text, not as JSON numbers, so the full 64-bit range survives
    // whatever a number parser does with large values.
    EXPECT_EQ(*entries.Find("simple_bank_money"), JsonValue("1520"));
    EXPECT_EQ(*entries.Find("while_away_time_stamp"), JsonValue("-9223372036854775808"));
    EXPECT_EQ(*entries.Find("current_xp"), JsonValue(int32_t{2}));  // integral floats come back as ints
    // Bools have no stored form of their own: `false` went in through `SetBool` and comes back as
    // an integer.
    EXPECT_EQ(StoredEntries(*prefs, "BUCKET_HAPTIC_MANAGER").Find("haptic_enabled")->GetKind(), JsonKind::Int32);
    // 0.35f is really 0.34999999403953552..., and 15 significant digits of that round to
    // 0.349999994039536. Nine digits are enough to get a float back, so the equality check after
    // the restart holds.
    EXPECT_NE(StoredPayloadText(*prefs, GAMEPLAY).find("\"upgrade_decay\":0.349999994039536"), std::string::npos);

    Restart();
    EXPECT_EQ(store->GetLong("simple_bank_money", 0), 1520);
    EXPECT_EQ(store->GetLong("while_away_time_stamp", 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store->GetInt("simple_bank_money", 0), 1520);  // integer text converts
    EXPECT_EQ(store->GetFloat("current_xp", 0.f), 2.0f);
    EXPECT_EQ(store->GetFloat("upgrade_decay", 0.f), 0.35f);
    EXPECT_FALSE(store->GetBool("haptic_enabled", true));
    EXPECT_TRUE(store->GetBool("SFX_ENABLED", false));
    EXPECT_EQ(store->GetString("current_cosmetic", ""), "blade");
}

// A value of another type converts when the conversion is exact; anything else reads as the
// default with one warning, so a hand-edited or imported save never stops the game.
TEST_F(SaveStore, ReadsOfAnotherTypeConvertWhenExactElseGiveTheDefault) {
    enum Read { Int, Long, Float, String };
    struct Case {
        JsonValue stored;
        Read read;
        const char* expected;  // the read's result as text; nullptr: the default, with a warning
    };
    // The numbers sit at the edges of the target types. 2147483648 is one above the largest int,
    // and 4294967296 is 2^32, which would wrap to 0 if it were simply cut to 32 bits. 9.3e18 lies
    // above the largest long (about 9.22e18), and 1e39 above the largest float (about 3.4e38). Two
    // rows are easy to miss: `true` reads as 1 for an int while a bool is refused for a long, and
    // null reads as an empty string without a warning but is refused for an int.
    const Case cases[] = {
        {JsonValue("3"), Int, "3"},
        {JsonValue(" -12 "), Int, "-12"},
        {JsonValue(3.0f), Int, "3"},
        {JsonValue(3.0), Int, "3"},
        {JsonValue(int64_t{7}), Int, "7"},
        {JsonValue(true), Int, "1"},
        {JsonValue(2.5f), Int, nullptr},
        {JsonValue("3.5"), Int, nullptr},
        {JsonValue("2147483648"), Int, nullptr},
        {JsonValue(int64_t{2147483648}), Int, nullptr},
        {JsonValue(4294967296.0), Int, nullptr},
        {JsonValue("blade"), Int, nullptr},
        {JsonValue(), Int, nullptr},
        {JsonValue(OVCore::Utils::JsonList{}), Int, nullptr},
        {JsonValue("1700000000000"), Long, "1700000000000"},
        {JsonValue(int32_t{1700000000}), Long, "1700000000"},  // a stamp stored as an int
        {JsonValue(int64_t{-5}), Long, "-5"},
        {JsonValue(1e18), Long, "1000000000000000000"},
        {JsonValue(9.3e18), Long, nullptr},
        {JsonValue(0.5), Long, nullptr},
        {JsonValue("soon"), Long, nullptr},
        {JsonValue(false), Long, nullptr},
        {JsonValue(int32_t{9}), Float, "9"},
        {JsonValue(" 2.25 "), Float, "2.25"},
        {JsonValue("inf"), Float, nullptr},
        {JsonValue(1e39), Float, nullptr},
        {JsonValue("blade"), Float, nullptr},
        {JsonValue("blade"), String, "blade"},
        {JsonValue(), String, ""},
        {JsonValue(int32_t{9}), String, nullptr},
    };
    for (const Case& c : cases) {
        const std::string shown = JsonSerializer::JsonEncode(c.stored).value_or("?");
        SCOPED_TRACE(shown + " read as " + std::to_string(c.read));
        // Puts the raw value into the bucket, past the typed setters, which could not produce some
        // of these rows: `SetLong`, for one, stores text and never an integer.
        store->GetBucketForKey("best_score")->SetValue("best_score", c.stored);
        // Starts capturing only now, so a warning found below comes from the read and not from
        // planting the value.
        engine::LogCapture log;
        std::string got, fallback;
        // The fallbacks -77 and "dflt" appear nowhere in the table, so a default can't pass for a
        // converted value. The float goes through fmt because it prints 9.0f as "9", where
        // std::to_string would give "9.000000".
        switch (c.read) {
            case Int: got = std::to_string(store->GetInt("best_score", -77)), fallback = "-77"; break;
            case Long: got = std::to_string(store->GetLong("best_score", -77)), fallback = "-77"; break;
            case Float: got = fmt::format("{}", store->GetFloat("best_score", -77.f)), fallback = "-77"; break;
            case String: got = store->GetString("best_score", "dflt"), fallback = "dflt"; break;
        }
        EXPECT_EQ(got, c.expected ? c.expected : fallback);
        // Compares two bools, so it fails both when a refused read stays silent and when a
        // successful conversion warns.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "save key 'best_score' holds"), c.expected == nullptr);
        Restart();  // the warning is once per key and run
    }
}

TEST_F(SaveStore, AWrongTypeWarnsOncePerKeyAndStaysUntilWritten) {
    store->SetString("progress_manager_level", "three");
    // With the sub key the full key is `progress_manager_levelx`, a separate entry that has a
    // warning of its own.
    store->SetString("progress_manager_level", "four", "x");
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store->GetInt("progress_manager_level", 0), 0);
    EXPECT_EQ(store->GetInt("progress_manager_level", 0, "x"), 0);
    // Three reads of the bare key give one warning and the read with sub key "x" gives the second.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << "one per full key";
    // A failed read leaves the entry as it was: `FindValue` still sees the original text, not the
    // default that was handed out.
    EXPECT_EQ(*store->FindValue("progress_manager_level", {}), JsonValue("three"));
    store->SetInt("progress_manager_level", 4);
    EXPECT_EQ(store->GetInt("progress_manager_level", 0), 4);
}

TEST_F(SaveStore, SubKeysAreJoinedWithoutSeparator) {
    store->SetInt("upgrade_afford_cost", 4, "offline_earnings");
    EXPECT_EQ(store->GetInt("upgrade_afford_cost", 0, "offline_earnings"), 4);
    // The bare key is a different entry, so a value written under a sub key does not show through
    // it.
    EXPECT_EQ(store->GetInt("upgrade_afford_cost", -1), -1);
    store->Save();
    JsonDictionary entries = StoredEntries(*prefs, GAMEPLAY);
    EXPECT_EQ(*entries.Find("upgrade_afford_costoffline_earnings"), JsonValue(int32_t{4}));
    EXPECT_EQ(entries.Size(), 1u);
}

TEST_F(SaveStore, LegacyEntriesAreReadUnderTheBareKeyAndNeverCopied) {
    // These go straight into the preference store under the bare key, outside the buckets, which
    // is where legacy entries are looked up.
    prefs->SetInt("best_score", 7);
    prefs->SetFloat("current_xp", 1.25f);
    prefs->SetString("current_cosmetic", "old");
    prefs->SetString("simple_bank_money", "55");
    prefs->SetInt("not_registered", 3);

    EXPECT_EQ(store->GetInt("best_score", 0), 7);
    // The bucket has no `best_scoreplacement2`, so the read falls back to the legacy entry
    // `best_score`, with the sub key dropped.
    EXPECT_EQ(store->GetInt("best_score", 0, "placement2"), 7);
    EXPECT_EQ(store->GetFloat("current_xp", 0.f, "x"), 1.25f);
    EXPECT_EQ(store->GetString("current_cosmetic", ""), "old");
    EXPECT_EQ(store->GetLong("simple_bank_money", 1), 1);  // no legacy lookup for longs
    EXPECT_EQ(store->GetInt("not_registered", 0), 0);      // nor for unregistered keys

    store->SetInt("best_score", 9, "a");
    // An entry in the bucket wins over the legacy one, but only for its own sub key: "b" on the
    // next line still falls back to 7.
    EXPECT_EQ(store->GetInt("best_score", 0, "a"), 9);
    EXPECT_EQ(store->GetInt("best_score", 0, "b"), 7);
    store->Save();
    // The one entry is `best_scorea`. Had the earlier legacy reads been copied into the bucket,
    // there would be more.
    EXPECT_EQ(StoredEntries(*prefs, GAMEPLAY).Size(), 1u);

    store->DeleteKey("best_score", "a");
    EXPECT_EQ(store->GetInt("best_score", 0, "a"), 7);  // the legacy entry is left alone
}

TEST_F(SaveStore, UnregisteredKeysReadDefaultsAndRefuseWrites) {
    EXPECT_EQ(store->GetInt("typo_key", 11), 11);
    EXPECT_EQ(store->GetString("typo_key", "d"), "d");
    // Writes to a key that no bucket owns throw, while the reads above quietly give the default,
    // so a mistyped key shows up at its first write.
    EXPECT_THROW(store->SetInt("typo_key", 1), std::invalid_argument);
    EXPECT_THROW(store->SetFloat("typo_key", 1.f), std::invalid_argument);
    EXPECT_THROW(store->SetLong("typo_key", 1), std::invalid_argument);
    EXPECT_THROW(store->SetString("typo_key", "x"), std::invalid_argument);
    EXPECT_THROW(store->DeleteKey("typo_key", {}), std::invalid_argument);
    engine::LogCapture log;
    EXPECT_NO_THROW(store->SetList<std::string>("typo_key", {"a"}));  // lists never throw
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "typo_key"));
    // The refused writes left no bucket marked as changed, so a later save has nothing to do on
    // their account.
    for (auto& b : store->GetBuckets()) EXPECT_FALSE(b->NeedsSaveToDisk()) << b->GetBucketKey();
}

// The framework's services keep their own keys: a game that adds no bucket can still use them.
TEST_F(SaveStore, StoreWithoutDelegateHasOnlyTheFrameworkBuckets) {
    // `false` starts the store without the fixture's delegate.
    Restart(false);
    EXPECT_EQ(store->GetBuckets().size(), 6u);
    EXPECT_EQ(store->GetInt("progress_manager_level", 2), 2);
    store->SetInt("progress_manager_level", 1);
    EXPECT_EQ(store->GetInt("progress_manager_level", 2), 1);
    EXPECT_THROW(store->SetInt("no_such_key", 1), std::invalid_argument);
}

TEST_F(SaveStore, DeleteKeyAndDeleteAll) {
    store->SetInt("current_level", 1);
    store->SetInt("current_xp", 2);
    store->Save();
    // A save clears the changed mark, which lets the next lines tell whether a delete sets it or
    // leaves it alone.
    EXPECT_FALSE(store->GetBucketForKey("current_level")->NeedsSaveToDisk());

    store->SetInt("current_xp", 3);
    store->DeleteKey("upgrade_decay", {});  // absent: the pending change stays pending
    EXPECT_TRUE(store->GetBucketForKey("current_xp")->NeedsSaveToDisk());
    store->DeleteKey("current_level", {});
    store->Save();
    Restart();
    EXPECT_EQ(store->GetInt("current_level", -1), -1);
    EXPECT_EQ(store->GetInt("current_xp", -1), 3);

    // Gives a second bucket some stored text, so that the removal by `DeleteAll` can be seen in
    // more than one bucket.
    store->SetInt("haptic_enabled", 1);
    store->Save();
    ASSERT_TRUE(prefs->HasKey("BUCKET_HAPTIC_MANAGER"));
    // Belongs to no bucket. `DeleteAll` must remove the buckets' own keys and not empty the whole
    // preference store.
    prefs->SetInt("legacy_other", 4);
    store->DeleteAll();
    EXPECT_FALSE(prefs->HasKey(GAMEPLAY));  // removed at once, before any save
    EXPECT_FALSE(prefs->HasKey("BUCKET_HAPTIC_MANAGER"));
    EXPECT_TRUE(prefs->HasKey("legacy_other"));
    EXPECT_EQ(store->GetInt("current_xp", -1), -1);
    // Deleting counts as a change, so this save writes the bucket although it has no entries. On a
    // fresh install, where nothing changed, a save writes nothing.
    store->Save();
    Restart();
    EXPECT_EQ(store->GetInt("current_xp", -1), -1);
    EXPECT_TRUE(StoredEntries(*prefs, GAMEPLAY).Empty());  // the save wrote an empty bucket
}

TEST_F(SaveStore, PlainStoredFormLoadsAndIsRewrittenOnlyAfterAChange) {
    // The plain form is the entries object itself, without the wrapper and without compression. A
    // rewrite would add the wrapper, so the text comparison after the first save shows whether one
    // took place.
    const std::string plain = R"({"progress_manager_level":6, "simple_bank_money":"70"})";
    prefs->SetString(GAMEPLAY, plain);
    prefs->Flush();
    Restart();
    EXPECT_EQ(store->GetInt("progress_manager_level", 0), 6);
    EXPECT_EQ(store->GetLong("simple_bank_money", 0), 70);
    store->Save();
    EXPECT_EQ(prefs->GetString(GAMEPLAY), plain);
    store->SetInt("current_xp", 1);
    store->Save();
    JsonDictionary entries = StoredEntries(*prefs, GAMEPLAY);
    // The two entries loaded from the plain text plus the new one: a change to one key rewrites
    // the whole bucket in the wrapped form and must carry the untouched entries along.
    EXPECT_EQ(entries.Size(), 3u);
    EXPECT_EQ(*entries.Find("progress_manager_level"), JsonValue(int32_t{6}));
}

TEST_F(SaveStore, UnreadableBucketStartsEmptyAndItsTextIsKept) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Pastes `data` in without escaping it. That works for base64 and for the damaged sample below
    // because neither contains a quote or a backslash.
    auto wrap = [](const std::string& data) {
        return R"({"version":"0.0.1.0", "compressed":true, "data":")" + data + R"("})";
    };
    // The rows fail at different stages of loading: the outer JSON, the base64, the gzip data, the
    // inner JSON, and the limits on depth, number range and size. The deeply nested row has to be
    // refused without running out of stack. The zeros row unpacks to one byte more than the
    // decompression limit. In the two rows for entries past the cap the value alone is as long as
    // the cap, so the key and the punctuation push the text over it.
    const std::vector<Case> cases = {
        {"not JSON", "{\"progress_manager_level\":"},
        {"not an object", "[1, 2, 3]"},
        {"bad base64", wrap("!!!not base64!!!")},
        {"base64 but not gzip", wrap(Compression::EncodeBase64("plain bytes"))},
        {"payload not JSON", wrap(Compression::CompressStringGZip("{oops"))},
        {"payload not an object", wrap(Compression::CompressStringGZip("\"text\""))},
        {"data not a string", R"({"compressed":true, "data":5})"},
        {"100,000 deep", std::string(100000, '[') + std::string(100000, ']')},
        {"number too large for 64 bits", R"({"progress_manager_level":99999999999999999999999})"},
        {"gzip bomb", wrap(Compression::EncodeBase64(GzipOfZeros(Compression::MAX_DECOMPRESSED_BYTES + 1)))},
        // Small on disk, but decoded they would cost far more memory than any bucket needs.
        {"entries past the cap", wrap(Compression::CompressStringGZip(R"({"unlocked_items":")" +
                                                                      std::string(BucketBase::MAX_ENTRIES_BYTES, 'x') + "\"}"))},
        {"plain entries past the cap",
         R"({"progress_manager_level":1, "unlocked_items":")" + std::string(BucketBase::MAX_ENTRIES_BYTES, 'x') + "\"}"},
        {"stored text past the cap", wrap(std::string(BucketBase::MAX_ENTRIES_BYTES * 2, 'A'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy kept by the previous row. Otherwise this row's text would differ
        // from that copy and be kept under a numbered key instead.
        prefs->DeleteAll();
        prefs->SetString(GAMEPLAY, c.text);
        prefs->SetString("Audio", R"({"SFX_ENABLED":0})");
        prefs->Flush();
        // Must exist before `Restart()`, because the error is logged while the bucket loads.
        engine::LogCapture log;
        Restart();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, GAMEPLAY));
        // The plain row past the cap holds a level of 1 ahead of the oversized entry, yet the
        // default comes back: a refused bucket gives up its readable entries too.
        EXPECT_EQ(store->GetInt("progress_manager_level", -1), -1);
        EXPECT_FALSE(store->GetBool("SFX_ENABLED", true));  // other buckets still load
        // The copy is the stored text exactly as it was, wrapper included, not a partly decoded
        // form.
        EXPECT_EQ(prefs->GetString(std::string(GAMEPLAY) + ".unreadable"), c.text);

        // Saving the bucket anew never loses the copy.
        store->SetInt("progress_manager_level", 2);
        // This replaces the damaged text under the bucket's own key, so from here on the
        // `.unreadable` copy is the only place that still has it.
        store->Save();
        Restart();
        EXPECT_EQ(store->GetInt("progress_manager_level", -1), 2);
        EXPECT_EQ(prefs->GetString(std::string(GAMEPLAY) + ".unreadable"), c.text);
    }
}

// Just under the cap a bucket loads; grown past it in memory it is not written (the next start would
// keep it aside), the save says it failed, and the last good text stays.
TEST_F(SaveStore, BucketSizeCap) {
    // The 100 spare bytes leave room for what surrounds the value in the JSON:
    // `{"unlocked_items":""}` takes 21 characters.
    const std::string underCap(BucketBase::MAX_ENTRIES_BYTES - 100, 'u');
    store->SetString("unlocked_items", underCap);
    store->Save();
    EXPECT_FALSE(store->LastSaveFailed());
    Restart();
    EXPECT_EQ(store->GetString("unlocked_items", ""), underCap);
    // Kept so that the failed save below can be shown to have left the last good text untouched.
    const std::string stored = prefs->GetString(GAMEPLAY);

    engine::LogCapture log;
    // The value alone fills the cap, so with its key and quotes the bucket is over it. The setter
    // accepts this; the limit is applied when saving.
    store->SetString("unlocked_items", std::string(BucketBase::MAX_ENTRIES_BYTES, 'o'));
    store->Save();
    EXPECT_TRUE(store->LastSaveFailed());
    EXPECT_FALSE(store->LastSaveError().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, GAMEPLAY));
    EXPECT_TRUE(prefs->GetString(GAMEPLAY) == stored);
    // The failure does not stick: once the value is small again, the next save goes through and
    // clears the flag.
    store->SetString("unlocked_items", "small");
    store->Save();
    EXPECT_FALSE(store->LastSaveFailed());
    Restart();
    EXPECT_EQ(store->GetString("unlocked_items", ""), "small");
}

// A save that cannot reach the disk is a failure the caller sees, until one that does.
TEST_F(SaveStore, LastSaveFailedFollowsThePreferenceStore) {
    // Has to exist before the restart, since a connection keeps the file layer it was opened with.
    testsupport::FaultyVfs vfs;
    Restart();  // on a connection through the faulty file layer
    store->SetInt("progress_manager_level", 4);
    store->Save();
    EXPECT_FALSE(store->LastSaveFailed());
    vfs.FailWrites(true);
    // Three lambdas have three different types, which a braced list in a range-for cannot mix. The
    // unary plus turns them into plain function pointers of one type.
    for (auto save : {+[](SaveDataManager& s) { s.Save(); }, +[](SaveDataManager& s) { s.DoOnApplicationPause(true); },
                      +[](SaveDataManager& s) { s.DoOnApplicationQuit(); }}) {
        // Set again for each kind of save, so that each has a change to write and a reason to
        // reach the disk.
        store->SetInt("progress_manager_level", 5);
        save(*store);
        EXPECT_TRUE(store->LastSaveFailed());
        // The cause is passed up to the caller, not just the fact that something failed.
        EXPECT_NE(store->LastSaveError().find("full"), std::string::npos) << store->LastSaveError();
    }
    vfs.FailWrites(false);
    // No setter runs before this save. The 5 that could not be written was kept, and it reaches
    // the disk now, as the restart below confirms.
    store->Save();
    EXPECT_FALSE(store->LastSaveFailed());
    EXPECT_TRUE(store->LastSaveError().empty());
    Restart();
    EXPECT_EQ(store->GetInt("progress_manager_level", 0), 5);
    // Its connections go before the file layer they were opened through.
    store.reset();
    prefs.reset();
}

// A level won while another connection holds the file's write lock (the store's checkpoint thread
// starting its log over) neither waits nor fails: the save is held. Quitting waits for the lock and
// writes it.
TEST_F(SaveStore, ASaveOnALockedFileIsHeldAndQuittingWritesIt) {
    sqlite3* other = nullptr;
    store->SetInt("progress_manager_level", 4);
    store->Save();
    ASSERT_EQ(sqlite3_open(prefs->FilePath().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write, and
    // the save below would meet no lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("progress_manager_level", 5);
    store->Save();
    EXPECT_FALSE(store->LastSaveFailed()) << store->LastSaveError();
    // Together with the check above this tells a held save from a failed one: the change is not on
    // disk yet, but it is not lost or reported as an error either.
    EXPECT_TRUE(prefs->HasHeldChanges());
    // The lock has to be released from another thread, because the quit below blocks this one
    // until the lock is free.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    store->DoOnApplicationQuit();
    // Joined before the connection is closed, as the thread is still using `other` until its
    // COMMIT returns.
    release.join();
    sqlite3_close(other);
    EXPECT_FALSE(store->LastSaveFailed()) << store->LastSaveError();
    EXPECT_FALSE(prefs->HasPendingChanges());
    Restart();
    EXPECT_EQ(store->GetInt("progress_manager_level", 0), 5);
}

TEST_F(SaveStore, ASecondDifferentUnreadableTextDoesNotOverwriteTheFirstCopy) {
    prefs->SetString(GAMEPLAY, "first damage");
    prefs->Flush();
    Restart();
    prefs->SetString(GAMEPLAY, "second damage");
    prefs->Flush();
    Restart();
    Restart();  // the same damage seen again makes no third copy
    EXPECT_EQ(prefs->GetString(std::string(GAMEPLAY) + ".unreadable"), "first damage");
    // Numbering starts at 2 for the second distinct text. Nothing is saved between the restarts,
    // so "second damage" is still under the bucket's key at the last one, where it matches a copy
    // already kept.
    EXPECT_EQ(prefs->GetString(std::string(GAMEPLAY) + ".unreadable.2"), "second damage");
    EXPECT_FALSE(prefs->HasKey(std::string(GAMEPLAY) + ".unreadable.3"));
}

TEST_F(SaveStore, ListsAndDictionaries) {
    EXPECT_TRUE(store->GetList<std::string>("unlocked_items", {}).empty());
    const std::vector<std::string> items = {"knife_a", "Klinge \xC3\xA9", "", "quote\"back\\slash"};
    store->SetList("unlocked_items", items);
    // A list is stored as a string entry that itself holds JSON. At this level é stays as raw
    // UTF-8; it is escaped only when the whole bucket is encoded.
    EXPECT_EQ(store->GetString("unlocked_items", ""),
              R"({"savedList":["knife_a","Klinge )" "\xC3\xA9" R"(","","quote\"back\\slash"]})");
    store->SetList<int>("prize_box_keys", {3, 1, 2}, "k");
    store->SetDictionary<std::string, int>("seen_cosmetics", {{"a", 1}, {"b", 2}});
    // A dictionary becomes two parallel arrays, matched by position: "a" goes with 1 and "b" with
    // 2.
    EXPECT_EQ(store->GetString("seen_cosmetics", ""), R"({"key":["a","b"],"value":[1,2]})");
    store->Save();
    Restart();
    EXPECT_EQ(store->GetList<std::string>("unlocked_items", {}), items);
    EXPECT_EQ(store->GetList<int>("prize_box_keys", "k"), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ((store->GetDictionary<std::string, int>("seen_cosmetics", {})),
              (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

    // Text that is not the holder's JSON reads as empty; a dictionary keeps what it read before an error.
    store->SetString("skipped_items", "not json [");
    EXPECT_TRUE(store->GetList<std::string>("skipped_items", {}).empty());
    // One element of the wrong type empties the whole list; the valid 1 before it is not kept.
    store->SetString("skipped_items", R"({"savedList":[1, "two"]})");
    EXPECT_TRUE(store->GetList<int>("skipped_items", {}).empty());
    // Three keys but only two values: the pairs a=1 and b=2 are read, and the error comes at "c",
    // which has no value.
    store->SetString("skipped_items", R"({"key":["a","b","c"],"value":[1,2]})");
    EXPECT_EQ((store->GetDictionary<std::string, int>("skipped_items", {})),
              (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    store->SetInt("current_cosmetic", 4);  // not even a string
    EXPECT_TRUE(store->GetList<std::string>("current_cosmetic", {}).empty());
    // A list the engine serializer cannot write (invalid UTF-8) stores nothing.
    store->SetList<std::string>("unlocked_items", {"\xff\xfe"});
    EXPECT_EQ(store->GetList<std::string>("unlocked_items", {}), items);
}

TEST_F(SaveStore, NonAsciiTextSurvivesAndIsEscapedInThePayload) {
    const std::string text = "\xC3\xA9t\xC3\xA9 \xF0\x9F\x94\xAA tab\t nul";
    store->SetString("current_cosmetic", text);
    store->Save();
    std::string payload = StoredPayloadText(*prefs, GAMEPLAY);
    EXPECT_NE(payload.find("\\u00e9t\\u00e9 \\ud83d\\udd2a tab\\t"), std::string::npos) << payload;
    Restart();
    EXPECT_EQ(store->GetString("current_cosmetic", ""), text);
}

TEST_F(SaveStore, NonFiniteFloatIsRefusedAndTheBucketStillSaves) {
    engine::LogCapture log;
    store->SetFloat("current_xp", 1.f);
    // JSON has no form for NaN or infinity, so these are turned away by the setter, before they
    // can get into a bucket and spoil its encoding.
    store->SetFloat("current_xp", std::numeric_limits<float>::quiet_NaN());
    store->SetFloat("upgrade_decay", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    store->Save();
    Restart();
    // The refused NaN left the earlier value in place, while `upgrade_decay`, never set before,
    // still reads as the default.
    EXPECT_EQ(store->GetFloat("current_xp", 0.f), 1.f);
    EXPECT_EQ(store->GetFloat("upgrade_decay", 5.f), 5.f);
}

// Adds one bucket that collides with a framework bucket, in one of two ways chosen by `clash`: it
// claims an entry key that is already owned, or it reuses a bucket key.
class DuplicateKeyBuckets : public SaveDataManager::IDelegate {
public:
    struct Clash : OVCore::SaveData::KeyListBucket {
        std::string GetBucketKey() const override { return "CLASH"; }
        const std::vector<std::string>& Keys() const override {
            // Static because `Keys()` returns a reference, which must stay valid after the call.
            static const std::vector<std::string> keys = {"haptic_enabled"};
            return keys;
        }
    };
    struct Replacement : OVCore::SaveData::KeyListBucket {
        std::string GetBucketKey() const override { return "Audio"; }
        const std::vector<std::string>& Keys() const override {
            static const std::vector<std::string> keys = {"other"};
            return keys;
        }
    };
    bool clash = true;
    void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& buckets) override {
        if (clash)
            buckets.push_back(std::make_unique<Clash>());
        else
            buckets.push_back(std::make_unique<Replacement>());
    }
};

TEST(SaveStoreStartUp, TwoBucketsRegisteringOneKeyIsAStartUpError) {
    DuplicateKeyBuckets delegate;
    SaveDataManager store(nullptr);
    // Two owners would leave it unclear where `haptic_enabled` is stored, so `Initialise` itself
    // throws instead of letting one of them win.
    EXPECT_THROW(store.Initialise(&delegate), std::logic_error);
}

TEST(SaveStoreStartUp, ABucketWithATakenBucketKeyIsIgnored) {
    DuplicateKeyBuckets delegate;
    delegate.clash = false;
    SaveDataManager store(nullptr);
    store.Initialise(&delegate);
    // Still the six framework buckets: the newcomer is dropped whole, along with its key `other`,
    // and the existing "Audio" bucket keeps its own keys.
    EXPECT_EQ(store.GetBuckets().size(), 6u);
    EXPECT_FALSE(store.IsRegistered("other"));
    EXPECT_TRUE(store.IsRegistered("SFX_ENABLED"));
}

TEST(SaveStoreStartUp, WithoutAPreferenceStoreNothingPersists) {
    testsupport::GameBuckets delegate;
    SaveDataManager store(nullptr);
    store.Initialise(&delegate);
    store.SetInt("current_xp", 5);
    store.Save();
    EXPECT_EQ(store.GetInt("current_xp", 0), 5);
    // The save clears the changed mark even with nowhere to write, so buckets do not stay pending
    // for the whole run.
    EXPECT_FALSE(store.GetBucketForKey("current_xp")->NeedsSaveToDisk());
}

// Random entries of every kind across all buckets, with sub keys, survive a save and a new runtime.
TEST(SaveStoreRoundTrip, RandomBucketContentsSurviveASaveAndAFreshRuntime) {
    testsupport::TempDir dir;
    testsupport::GameBuckets delegate;
    // The seed is fixed so that a failure can be repeated.
    std::mt19937 rng(20240917);
    auto randomText = [&] {
        // A multi-byte character is a single piece, so however the pieces are joined the text
        // stays valid UTF-8, while quotes, backslashes and control characters still land next to
        // each other.
        static const std::vector<std::string> pieces = {"a", "Z", "0", " ", "\"", "\\", "/", "\n", "\t", "\x01",
                                                        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x94\xAA", "{", "]", ","};
        std::string s;
        // 0 to 23 pieces, so empty strings are tested too.
        int n = static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) s += pieces[rng() % pieces.size()];
        return s;
    };
    // Remembers one write; `kind` tells which of the four value fields counts, and the others keep
    // their zero or empty defaults.
    struct Written {
        std::string key, sub;
        int kind = 0;  // 0 int, 1 float, 2 long, 3 string
        int32_t i = 0;
        float f = 0;
        int64_t l = 0;
        std::string s;
    };
    auto openRuntime = [&] {
        engine::RuntimeOptions options;
        options.dataDir = dir.Path();
        auto runtime = std::make_unique<engine::Runtime>(options);
        engine::PreferenceStore::AddTo(*runtime);
        return runtime;
    };
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::map<std::string, Written> last;  // by full key: the last write wins
        {
            // Declared before `store` and therefore destroyed after it. The enclosing block ends
            // this runtime before the next one opens the same folder, so the reads below can't be
            // answered from memory.
            auto runtime = openRuntime();
            SaveDataManager store;  // finds the runtime's preference store
            store.Initialise(&delegate);
            // The folder is shared by all five rounds, so what the previous round saved is cleared
            // first.
            store.DeleteAll();
            std::vector<std::string> keys;
            // The cast below is unchecked: it relies on every bucket registered here deriving from
            // `KeyListBucket`.
            for (auto& b : store.GetBuckets())
                for (auto& key : static_cast<OVCore::SaveData::KeyListBucket&>(*b).Keys()) keys.push_back(key);
            for (int n = 0; n < 200; ++n) {
                Written w;
                w.key = keys[rng() % keys.size()];
                // One write in three has no sub key; the rest use one of s0 to s49, so some full
                // keys are written more than once, possibly with another kind.
                w.sub = rng() % 3 == 0 ? "" : "s" + std::to_string(rng() % 50);
                w.kind = static_cast<int>(rng() % 4);
                if (w.kind == 0) {
                    w.i = static_cast<int32_t>(rng());
                    store.SetInt(w.key, w.i, w.sub);
                } else if (w.kind == 1) {
                    // The exponent runs from -60 to 19 and the integer's magnitude is at most
                    // 2^31, so the result never exceeds 2^50. It stays finite, and `SetFloat` does
                    // not refuse it.
                    w.f = std::ldexp(static_cast<float>(static_cast<int32_t>(rng())), static_cast<int>(rng() % 80) - 60);
                    store.SetFloat(w.key, w.f, w.sub);
                } else if (w.kind == 2) {
                    w.l = static_cast<int64_t>((static_cast<uint64_t>(rng()) << 32) ^ rng());
                    store.SetLong(w.key, w.l, w.sub);
                } else {
                    w.s = randomText();
                    store.SetString(w.key, w.s, w.sub);
                }
                // Joins the key and sub key without a separator, just as the store does, so two
                // writes that land on one entry there also replace each other here.
                last[w.key + w.sub] = w;
            }
            store.Save();
        }
        auto runtime = openRuntime();
        SaveDataManager store;
        store.Initialise(&delegate);
        for (auto& [full, w] : last) {
            SCOPED_TRACE(full);
            switch (w.kind) {
                case 0: EXPECT_EQ(store.GetInt(w.key, 0, w.sub), w.i); break;
                case 1: EXPECT_EQ(store.GetFloat(w.key, 0.f, w.sub), w.f); break;  // 15 digits hold every float
                case 2: EXPECT_EQ(store.GetLong(w.key, 0, w.sub), w.l); break;
                // `randomText` has no "?" among its pieces, so a missing entry can't pass for a
                // stored string.
                default: EXPECT_EQ(store.GetString(w.key, "?", w.sub), w.s);
            }
        }
    }
}

}  // namespace

namespace {

// The save moments report whether the data reached the disk; a run that goes on can tell its user.
TEST(SaveStoreSaving, LastSaveFailedFollowsTheLatestSave) {
    testsupport::TempDir dir;
    testsupport::GameBuckets delegate;
    {
        // The block closes the writable store before the read-only one opens, and leaves a file
        // with a saved bucket for it to read.
        engine::PreferenceStore prefs(dir.Path());
        // Declared after `prefs`, whose address it is given, so it is destroyed first.
        SaveDataManager store(&prefs);
        store.Initialise(&delegate);
        store.SetInt("progress_manager_level", 2);
        store.Save();
        EXPECT_FALSE(store.LastSaveFailed());
    }
    engine::PreferenceStore readOnly(dir.Path(), engine::PreferenceStore::Access::ReadOnly);
    SaveDataManager store(&readOnly);
    store.Initialise(&delegate);
    store.SetInt("progress_manager_level", 3);
    // Both members take no argument and so share one pointer type; `DoOnApplicationPause` takes a
    // bool and would not fit in this list.
    for (auto save : {&SaveDataManager::Save, &SaveDataManager::DoOnApplicationQuit}) {
        (store.*save)();
        EXPECT_TRUE(store.LastSaveFailed());
    }
    EXPECT_FALSE(SaveDataManager(nullptr).LastSaveFailed()) << "a store without a disk never fails";
}

}  // namespace
