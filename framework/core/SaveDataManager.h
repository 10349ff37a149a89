#pragma once
// The keyed save store. Values live in memory in buckets (BucketBase); every registered key belongs to
// exactly one bucket. Writes change memory only; dirty buckets go to the preference store, which is
// then flushed, at Save(), at a pause and at quit.
//
// - Key resolution: the bucket is found with the key alone; its entry is stored under the full key,
//   key + subKey with no separator (the key itself when subKey is empty).
// - Reads of a key no bucket registered give the default. Writes and deletes of such a key throw
//   std::invalid_argument and store nothing.
// - A found value is converted when the conversion is exact: GetInt takes an integral number or
//   integer text that fits 32 bits, GetLong decimal text or an integral number, GetFloat any finite
//   number or numeric text, GetString text or null. Anything else (a value written by another
//   version or by hand) reads as the default with one warning per key, so a bad entry never stops
//   the game; the entry stays until the key is written.
// - Legacy: when the bucket has no entry, GetInt/GetFloat/GetString read a plain preference-store entry
//   under the bare key (never under the full key); the value is not copied into the bucket.
// - Lists and dictionaries are stored as the engine's object-to-JSON text ({"savedList":[...]},
//   {"key":[...],"value":[...]}); their operations never throw. They are built for elements (and
//   dictionary keys and values) of type std::string, int32_t, int64_t, float, double and bool; other
//   types include framework/core/SaveDataLists.h where they use them, so this header (and the
//   facade's) stays free of the JSON library.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/BucketBase.h"

namespace engine {
class PreferenceStore;
}

namespace OVCore::SaveData {

class SaveDataManager {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Append the game's buckets.
        virtual void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) = 0;
    };

    // prefs may be null: nothing is read from or written to disk then.
    explicit SaveDataManager(engine::PreferenceStore* prefs);
    // The preference store of the current runtime, if it has one.
    SaveDataManager();
    virtual ~SaveDataManager();
    SaveDataManager(const SaveDataManager&) = delete;
    SaveDataManager& operator=(const SaveDataManager&) = delete;

    // Creates the buckets (the framework's, then the delegate's), registers their keys and loads them.
    // Throws std::logic_error when two buckets register the same key.
    void Initialise(IDelegate* del);

    virtual bool WantsServerTransfer() { return false; }

    // --- typed reads (key, default, sub key), as the facade
    int32_t GetInt(std::string_view key, int32_t defaultValue, std::string_view subKey = {}) const;
    bool GetBool(std::string_view key, bool defaultValue, std::string_view subKey = {}) const;
    float GetFloat(std::string_view key, float defaultValue, std::string_view subKey = {}) const;
    int64_t GetLong(std::string_view key, int64_t defaultValue, std::string_view subKey = {}) const;
    std::string GetString(std::string_view key, std::string_view defaultValue, std::string_view subKey = {}) const;

    // --- typed writes (key, value, sub key)
    void SetInt(std::string_view key, int32_t value, std::string_view subKey = {});
    void SetBool(std::string_view key, bool value, std::string_view subKey = {});
    // A NaN or an infinity has no JSON form: logged as an error and not stored.
    void SetFloat(std::string_view key, float value, std::string_view subKey = {});
    void SetLong(std::string_view key, int64_t value, std::string_view subKey = {});
    void SetString(std::string_view key, std::string value, std::string_view subKey = {});
    // Stores null (what a null string is in the stored text); reads back through GetString as "".
    void SetNull(std::string_view key, std::string_view subKey);

    // Twins of the typed operations, with the same effect; the audio manager's switches use these.
    int32_t GetIntInternal(std::string_view key, int32_t defaultValue, std::string_view subKey = {}) const { return GetInt(key, defaultValue, subKey); }
    bool GetBoolInternal(std::string_view key, bool defaultValue, std::string_view subKey = {}) const { return GetBool(key, defaultValue, subKey); }
    float GetFloatInternal(std::string_view key, float defaultValue, std::string_view subKey = {}) const { return GetFloat(key, defaultValue, subKey); }
    int64_t GetLongInternal(std::string_view key, int64_t defaultValue, std::string_view subKey = {}) const { return GetLong(key, defaultValue, subKey); }
    std::string GetStringInternal(std::string_view key, std::string_view defaultValue, std::string_view subKey = {}) const { return GetString(key, defaultValue, subKey); }
    void SetIntInternal(std::string_view key, int32_t value, std::string_view subKey = {}) { SetInt(key, value, subKey); }
    void SetBoolInternal(std::string_view key, bool value, std::string_view subKey = {}) { SetBool(key, value, subKey); }
    void SetFloatInternal(std::string_view key, float value, std::string_view subKey = {}) { SetFloat(key, value, subKey); }
    void SetLongInternal(std::string_view key, int64_t value, std::string_view subKey = {}) { SetLong(key, value, subKey); }
    void SetStringInternal(std::string_view key, std::string value, std::string_view subKey = {}) { SetString(key, std::move(value), subKey); }

    // --- lists and dictionaries; never throw
    template <class T>
    std::vector<T> GetList(std::string_view key, std::string_view subKey) const;
    template <class T>
    void SetList(std::string_view key, const std::vector<T>& list, std::string_view subKey = {});
    template <class K, class V>
    std::map<K, V> GetDictionary(std::string_view key, std::string_view subKey) const;
    template <class K, class V>
    void SetDictionary(std::string_view key, const std::map<K, V>& dictionary, std::string_view subKey = {});

    // Removes the entry (the legacy preference-store entry under the key stays).
    void DeleteKey(std::string_view key, std::string_view subKey);
    // Empties every bucket and removes every bucket's preference-store entry.
    void DeleteAll();

    // --- the three save moments: write every dirty bucket, then flush the preference store
    void Save();
    void DoOnApplicationPause(bool pause);
    void DoOnApplicationQuit();
    // True when the latest save moment did not reach the disk (a bucket could not be written or the
    // preference store could not flush); what it could not write is tried again at the next one.
    bool LastSaveFailed() const { return m_lastSaveFailed; }
    // Why, in one line; empty when the latest save reached the disk.
    const std::string& LastSaveError() const { return m_lastSaveError; }

    // --- inspection (tools, tests)
    const std::vector<std::unique_ptr<BucketBase>>& GetBuckets() const { return m_buckets; }
    BucketBase* GetBucketForKey(std::string_view paramKey) const;
    BucketBase* GetBucketByStorageKey(std::string_view bucketKey) const;
    bool IsRegistered(std::string_view key) const { return GetBucketForKey(key) != nullptr; }
    // The bucket's entry for key + subKey, nullptr when there is none (legacy entries not included).
    const Utils::JsonValue* FindValue(std::string_view key, std::string_view subKey) const;

    // A stored value as each read takes it; nullopt when it does not convert exactly.
    static std::optional<int32_t> ValueAsInt(const Utils::JsonValue& value);
    static std::optional<int64_t> ValueAsLong(const Utils::JsonValue& value);
    static std::optional<float> ValueAsFloat(const Utils::JsonValue& value);
    static std::optional<std::string> ValueAsString(const Utils::JsonValue& value);
    engine::PreferenceStore* GetPreferenceStore() const { return m_prefs; }

    static std::string FullKey(std::string_view key, std::string_view subKey);

private:
    static void LogIgnored(const char* operation, std::string_view key, const std::exception& e);
    // The default, with one warning per full key for the run of this store.
    template <class T>
    T WrongType(std::string_view key, std::string_view subKey, const Utils::JsonValue& found, const char* wanted,
                T defaultValue) const;

protected:
    virtual void CreateBuckets();
    virtual void TransferAnyDataBetweenBuckets();

    // Adds a bucket; one with the same bucket key is replaced when allowReplaceBucket, else the new
    // one is dropped.
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket);

private:
    bool SaveToDisk();
    void Flush(bool bucketsWritten, bool checkpoint);
    void LoadFromDisk();
    void CreateBucketDictionary();
    void RemoveAnyOldKeys();
    void MoveStuffFromDefaultBucket() {}
    BucketBase& BucketForWrite(std::string_view key) const;
    void SetValue(std::string_view key, std::string_view subKey, Utils::JsonValue value);
    // The found entry, or nullptr; the bucket through `bucket` (nullptr when unregistered).
    const Utils::JsonValue* Find(std::string_view key, std::string_view subKey, const BucketBase*& bucket) const;

    engine::PreferenceStore* m_prefs = nullptr;
    IDelegate* m_delegate = nullptr;
    KeyBucketDict m_keyBucketDict;
    std::map<std::string, BucketBase*, std::less<>> m_storageKeyBucketDict;
    std::vector<std::unique_ptr<BucketBase>> m_buckets;
    mutable std::set<std::string, std::less<>> m_warnedKeys;  // entries of the wrong type already reported
    bool m_lastSaveFailed = false;
    std::string m_lastSaveError;
};

}  // namespace OVCore::SaveData
