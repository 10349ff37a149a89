/*
 * Holds typed game values in buckets, found by a registered key plus an optional sub key, and
 * saves them through the preference store. Initialise has to run first: it builds the buckets,
 * maps keys to them and loads their contents. A read finds the stored value, converts it from
 * whatever kind it has, and otherwise gives the caller's default; a write goes to the key's bucket
 * and throws if no bucket registered the key. Save, pause and quit all write the buckets first and
 * flush the store second, leaving the outcome in m_lastSaveFailed and m_lastSaveError.
 */
#include "framework/core/SaveDataManager.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/Buckets.h"
#include "framework/core/JsonSerializer.h"
#include "framework/core/TextFormat.h"

namespace OVCore::SaveData {

using Utils::JsonValue;

namespace {

// Null without a current runtime, so m_prefs is checked before each direct use; the buckets are
// handed it as it is.
engine::PreferenceStore* CurrentPreferenceStore() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->GetSystem<engine::PreferenceStore>() : nullptr;
}

// std::from_chars skips no leading whitespace and stops at trailing whitespace, so ValueAsFloat
// trims first. The result points into the argument's own storage.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

SaveDataManager::SaveDataManager(engine::PreferenceStore* prefs) : m_prefs(prefs) {}
// The lookup happens once, here: a manager built before the runtime exists starts with no store.
SaveDataManager::SaveDataManager() : m_prefs(CurrentPreferenceStore()) {}
SaveDataManager::~SaveDataManager() = default;

// Joins without a separator: "level1" + "2" and "level" + "12" both give "level12". Keys and sub
// keys of one bucket must stay distinct after joining.
std::string SaveDataManager::FullKey(std::string_view key, std::string_view subKey) {
    std::string full;
    full.reserve(key.size() + subKey.size());
    full.append(key).append(subKey);
    return full;
}

// Called from the catch blocks of SetList and SetDictionary, so an unregistered key is logged
// there, while SetInt and the other plain setters let the exception out.
void SaveDataManager::LogIgnored(const char* operation, std::string_view key, const std::exception& e) {
    engine::Log::Error(std::string(operation) + " of '" + std::string(key) + "' ignored: " + e.what());
}

// ---------------------------------------------------------------- start-up

void SaveDataManager::Initialise(IDelegate* del) {
    m_delegate = del;
    // Both maps hold raw pointers to objects owned by m_buckets, so all three are emptied
    // together. Values not yet saved are lost.
    m_buckets.clear();
    m_keyBucketDict.clear();
    m_storageKeyBucketDict.clear();
    // The order matters: the key map is filled from the buckets, and transfers and clean-up work
    // on loaded values.
    CreateBuckets();
    CreateBucketDictionary();
    LoadFromDisk();
    TransferAnyDataBetweenBuckets();
    RemoveAnyOldKeys();
    MoveStuffFromDefaultBucket();
}

void SaveDataManager::CreateBuckets() {
    AddBucket(std::make_unique<BucketDevice>(), false);
    AddBucket(std::make_unique<BucketUseStats>(), false);
    AddBucket(std::make_unique<BucketDebug>(), false);
    AddBucket(std::make_unique<BucketAudio>(), false);
    AddBucket(std::make_unique<BucketHaptic>(), false);
    // The framework's gameplay services (progress, bank, XP, upgrades, …) keep their keys here, so
    // using one never depends on the game's delegate having added it.
    AddBucket(std::make_unique<BucketGameplaySubmodule>(), false);
    if (m_delegate) {
        // Project buckets come after the framework's and may not replace them: one with a storage
        // key already in use is dropped. Null entries are skipped.
        std::vector<std::unique_ptr<BucketBase>> project;
        m_delegate->CreateProjectBuckets(project);
        for (auto& bucket : project)
            if (bucket) AddBucket(std::move(bucket), false);
    }
}

// Takes ownership. Replacing is for the time before CreateBucketDictionary, because entries in
// m_keyBucketDict are not updated here.
void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket) {
    std::string storageKey = bucket->GetBucketKey();
    auto it = m_storageKeyBucketDict.find(storageKey);
    if (it != m_storageKeyBucketDict.end()) {
        if (!allowReplaceBucket) return;
        // Runs before the map entry is erased, since the comparison reads the old pointer through
        // `it`.
        std::erase_if(m_buckets, [&](const auto& b) { return b.get() == it->second; });
        m_storageKeyBucketDict.erase(it);
    }
    // The pointer is taken before the move empties `bucket`. The object itself stays in place when
    // m_buckets grows, so the pointer remains valid.
    m_storageKeyBucketDict.emplace(storageKey, bucket.get());
    m_buckets.push_back(std::move(bucket));
}

void SaveDataManager::CreateBucketDictionary() {
    for (auto& bucket : m_buckets) bucket->AddKeys(m_keyBucketDict);
}

void SaveDataManager::LoadFromDisk() {
    for (auto& bucket : m_buckets) bucket->LoadFromDisk(m_prefs);
}

// A pass of its own, so that source and destination have both been loaded before a value moves.
void SaveDataManager::TransferAnyDataBetweenBuckets() {
    for (auto& bucket : m_buckets) bucket->TransferAnyKeysToAnotherBucket();
}

void SaveDataManager::RemoveAnyOldKeys() {
    for (auto& bucket : m_buckets) bucket->RemoveAnyOldKeys();
}

// Looks up the main key alone; values under its sub keys live in the same bucket.
BucketBase* SaveDataManager::GetBucketForKey(std::string_view paramKey) const {
    auto it = m_keyBucketDict.find(paramKey);
    return it == m_keyBucketDict.end() ? nullptr : it->second;
}

BucketBase* SaveDataManager::GetBucketByStorageKey(std::string_view bucketKey) const {
    auto it = m_storageKeyBucketDict.find(bucketKey);
    return it == m_storageKeyBucketDict.end() ? nullptr : it->second;
}

// Reads of an unregistered key quietly give the default, but a write would lose data, so it
// throws.
BucketBase& SaveDataManager::BucketForWrite(std::string_view key) const {
    BucketBase* bucket = GetBucketForKey(key);
    if (!bucket) throw std::invalid_argument("save key '" + std::string(key) + "' is not registered by any bucket");
    return *bucket;
}

// ---------------------------------------------------------------- reads

const JsonValue* SaveDataManager::Find(std::string_view key, std::string_view subKey, const BucketBase*& bucket) const {
    // `bucket` is set on every path. Null means an unregistered key; a bucket with a null result
    // means a registered key without a value, the case in which getters may ask the preference
    // store.
    bucket = GetBucketForKey(key);
    if (!bucket) return nullptr;
    if (subKey.empty()) return bucket->GetValue(key);
    return bucket->GetValue(FullKey(key, subKey));
}

const JsonValue* SaveDataManager::FindValue(std::string_view key, std::string_view subKey) const {
    const BucketBase* bucket;
    return Find(key, subKey, bucket);
}

namespace {
// An integral number within [lo, hi], whatever its stored kind.
std::optional<int64_t> IntegralNumber(const JsonValue& v, int64_t lo, int64_t hi) {
    // Needs no range check: both callers pass limits that include the whole 32-bit range.
    if (auto* i = v.TryGet<int32_t>()) return *i;
    if (auto* l = v.TryGet<int64_t>()) return *l >= lo && *l <= hi ? std::optional<int64_t>(*l) : std::nullopt;
    if (v.IsFloat() || v.IsDouble()) {
        const double d = *v.NumberAsDouble();
        constexpr double TWO_63 = 9223372036854775808.0;
        // Converting an out-of-range double to an integer is undefined, so the limits are tested
        // first. 2^63 itself is one too many, while -2^63 still fits. 7.0 passes as 7; 7.5 is
        // refused.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -TWO_63 || d >= TWO_63) return std::nullopt;
        const int64_t n = static_cast<int64_t>(d);
        if (n >= lo && n <= hi) return n;
    }
    return std::nullopt;
}

std::string ShownValue(const JsonValue& v) {
    std::string text = Utils::JsonSerializer::JsonEncode(v).value_or("?");
    // Keeps log lines short: 37 bytes plus the dots make 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

template <class T>
std::string DefaultText(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) return "\"" + value + "\"";
    else return fmt::format("{}", value);
}
}  // namespace

std::optional<int32_t> SaveDataManager::ValueAsInt(const JsonValue& v) {
    constexpr int64_t LO = std::numeric_limits<int32_t>::min(), HI = std::numeric_limits<int32_t>::max();
    if (auto* b = v.TryGet<bool>()) return *b ? 1 : 0;
    std::optional<int64_t> n;
    if (auto* text = v.TryGet<std::string>()) {
        // SetLong stores text, so an int read of such a key works while the number fits:
        // "2147483647" is accepted, "2147483648" is not.
        n = TextFormat::ParseInt64(*text);
        if (n && (*n < LO || *n > HI)) n.reset();
    } else {
        n = IntegralNumber(v, LO, HI);
    }
    return n ? std::optional<int32_t>(static_cast<int32_t>(*n)) : std::nullopt;
}

std::optional<int64_t> SaveDataManager::ValueAsLong(const JsonValue& v) {
    // The usual path, as SetLong writes text. Unparsable text gives nothing, and a stored bool is
    // refused, unlike in ValueAsInt.
    if (auto* text = v.TryGet<std::string>()) return TextFormat::ParseInt64(*text);
    return IntegralNumber(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

std::optional<float> SaveDataManager::ValueAsFloat(const JsonValue& v) {
    if (auto* f = v.TryGet<float>()) return *f;
    std::optional<double> d = v.NumberAsDouble();
    if (auto* text = v.TryGet<std::string>()) {
        std::string_view t = Trim(*text);
        double parsed = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
        // The whole text must be consumed: " 1.5 " reads as 1.5, but "1.5x" is refused.
        if (!t.empty() && ec == std::errc() && end == t.data() + t.size()) d = parsed;
    }
    // Also stops "inf" and "nan", which from_chars parses, and values such as 1e39 that exceed a
    // float and must not reach the cast.
    if (!d || !std::isfinite(*d) || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<std::string> SaveDataManager::ValueAsString(const JsonValue& v) {
    // A value written by SetNull reads as empty text, not as the default; the numeric getters warn
    // and return their default for it.
    if (v.IsNull()) return std::string();
    if (auto* text = v.TryGet<std::string>()) return *text;
    return std::nullopt;
}

template <class T>
T SaveDataManager::WrongType(std::string_view key, std::string_view subKey, const JsonValue& found, const char* wanted,
                             T defaultValue) const {
    std::string full = FullKey(key, subKey);
    // insert reports true only the first time, so a key read every frame warns once. The stored
    // value is left alone.
    if (m_warnedKeys.insert(full).second)
        engine::Log::Warning("save key '" + full + "' holds " + ShownValue(found) + ", not " + wanted + "; reading " +
                             DefaultText(defaultValue) + " instead");
    return defaultValue;
}

int32_t SaveDataManager::GetInt(std::string_view key, int32_t defaultValue, std::string_view subKey) const {
    const BucketBase* bucket;
    if (const JsonValue* v = Find(key, subKey, bucket)) {
        if (auto n = ValueAsInt(*v)) return *n;
        return WrongType(key, subKey, *v, "a 32-bit integer", defaultValue);
    }
    // Reached only when a registered key has no bucket value; one of the wrong kind has already
    // returned the default.
    if (bucket && m_prefs && m_prefs->HasKey(key)) return m_prefs->GetInt(key, defaultValue);
    return defaultValue;
}

bool SaveDataManager::GetBool(std::string_view key, bool defaultValue, std::string_view subKey) const {
    // Only exactly 1 counts as true: a stored 2 reads as false, whatever the default.
    return GetInt(key, defaultValue ? 1 : 0, subKey) == 1;
}

float SaveDataManager::GetFloat(std::string_view key, float defaultValue, std::string_view subKey) const {
    const BucketBase* bucket;
    if (const JsonValue* v = Find(key, subKey, bucket)) {
        if (auto f = ValueAsFloat(*v)) return *f;
        return WrongType(key, subKey, *v, "a number", defaultValue);
    }
    if (bucket && m_prefs && m_prefs->HasKey(key)) return m_prefs->GetFloat(key, defaultValue);
    return defaultValue;
}

int64_t SaveDataManager::GetLong(std::string_view key, int64_t defaultValue, std::string_view subKey) const {
    const BucketBase* bucket;
    const JsonValue* v = Find(key, subKey, bucket);
    // Has no preference fallback, unlike GetInt, GetFloat and GetString.
    if (!v) return defaultValue;
    if (auto n = ValueAsLong(*v)) return *n;
    return WrongType(key, subKey, *v, "a 64-bit integer", defaultValue);
}

std::string SaveDataManager::GetString(std::string_view key, std::string_view defaultValue, std::string_view subKey) const {
    const BucketBase* bucket;
    if (const JsonValue* v = Find(key, subKey, bucket)) {
        if (auto text = ValueAsString(*v)) return std::move(*text);
        return WrongType(key, subKey, *v, "text", std::string(defaultValue));
    }
    if (bucket && m_prefs && m_prefs->HasKey(key)) return m_prefs->GetString(key, defaultValue);
    return std::string(defaultValue);
}

// ---------------------------------------------------------------- writes

void SaveDataManager::SetValue(std::string_view key, std::string_view subKey, JsonValue value) {
    // The bucket is chosen by the main key, but the value is stored under the joined key.
    BucketForWrite(key).SetValue(FullKey(key, subKey), std::move(value));
}

void SaveDataManager::SetInt(std::string_view key, int32_t value, std::string_view subKey) {
    SetValue(key, subKey, JsonValue(value));
}

void SaveDataManager::SetBool(std::string_view key, bool value, std::string_view subKey) {
    // Stored as the integer 1 or 0, the form GetBool compares against.
    SetValue(key, subKey, JsonValue(int32_t{value ? 1 : 0}));
}

void SaveDataManager::SetFloat(std::string_view key, float value, std::string_view subKey) {
    // Looked up before the finite check, so an unregistered key throws even for NaN.
    BucketBase& bucket = BucketForWrite(key);
    if (!std::isfinite(value)) {
        // Stored, it would make the whole bucket unwritable.
        engine::Log::Error("SetFloat of '" + std::string(key) + "' ignored: " + std::to_string(value) +
                           " has no JSON form");
        return;
    }
    bucket.SetValue(FullKey(key, subKey), JsonValue(value));
}

void SaveDataManager::SetLong(std::string_view key, int64_t value, std::string_view subKey) {
    // Stored as decimal digits, which keep all 64 bits; GetString on the key returns those digits.
    SetValue(key, subKey, JsonValue(std::to_string(value)));
}

void SaveDataManager::SetString(std::string_view key, std::string value, std::string_view subKey) {
    SetValue(key, subKey, JsonValue(std::move(value)));
}

void SaveDataManager::SetNull(std::string_view key, std::string_view subKey) { SetValue(key, subKey, JsonValue()); }

void SaveDataManager::DeleteKey(std::string_view key, std::string_view subKey) {
    BucketForWrite(key).DeleteKey(FullKey(key, subKey));
}

void SaveDataManager::DeleteAll() {
    // The buckets and the key map stay in place, so keys can be written again without another
    // Initialise.
    for (auto& bucket : m_buckets) bucket->DeleteAll(m_prefs);
}

// ---------------------------------------------------------------- saving

bool SaveDataManager::SaveToDisk() {
    bool all = true;
    // The call stands left of && so that a failed bucket does not keep the later ones from being
    // written.
    for (auto& bucket : m_buckets) all = bucket->SaveToDisk(m_prefs) && all;
    return all;
}

void SaveDataManager::Flush(bool bucketsWritten, bool checkpoint) {
    // Starts from the buckets' result. The flush still runs after a failure, so buckets that were
    // written can reach the disk.
    m_lastSaveFailed = !bucketsWritten;
    m_lastSaveError = bucketsWritten ? "" : "a save bucket could not be written";
    if (!m_prefs) return;
    // A level won must not wait for the store's checkpoint thread; pause and quit must reach the disk.
    if (!(checkpoint ? m_prefs->Flush() : m_prefs->TryFlush())) {
        m_lastSaveFailed = true;
        // If both steps failed, the store's message replaces the bucket one.
        m_lastSaveError = m_prefs->WriteError();
    }
    // The store's own thread copies the WAL into the database: pause and quit do not wait for it.
    if (checkpoint) m_prefs->RequestCheckpoint();
}

void SaveDataManager::Save() {
    // Buckets must be written before the flush, which can only push out what the store already
    // holds.
    const bool written = SaveToDisk();
    Flush(written, false);
}

void SaveDataManager::DoOnApplicationPause(bool pause) {
    // Resuming saves nothing; only entering the pause does.
    if (!pause) return;
    const bool written = SaveToDisk();
    Flush(written, true);
}

void SaveDataManager::DoOnApplicationQuit() {
    const bool written = SaveToDisk();
    Flush(written, true);
}

}  // namespace OVCore::SaveData
