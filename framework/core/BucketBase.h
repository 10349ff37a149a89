#pragma once
// One save bucket: a fixed set of registered keys whose entries live in memory and are persisted as
// one preference-store entry under the bucket's key.
//
// Stored form: {"version":"0.0.1.0", "compressed":true, "data":"<base64 of gzip of the entries' JSON>"};
// the plain JSON of the entries is accepted too (and written when the compressed form cannot be built).
// Text that reads as neither, or whose entries take more than MAX_ENTRIES_BYTES as JSON, loads the
// bucket empty, after copying the text to the preference-store entry "<bucket key>.unreadable" so it
// is not lost.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/JsonValue.h"

namespace engine {
class PreferenceStore;
}

namespace OVCore::SaveData {

class BucketBase;
using KeyBucketDict = std::map<std::string, BucketBase*, std::less<>>;

class BucketBase {
public:
    static constexpr const char* KEY_VERSION = "version";
    static constexpr const char* KEY_DATA = "data";
    static constexpr const char* KEY_COMPRESSED = "compressed";
    static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";
    // The most a bucket's entries may take as JSON text. Decoded, text costs many times its size in
    // memory, so a larger stored bucket is kept aside like a damaged one, and a bucket grown past it
    // in memory is not written.
    static constexpr std::size_t MAX_ENTRIES_BYTES = std::size_t{1} << 20;

    virtual ~BucketBase() = default;

    // Registers each key of the bucket in keyBucketDict. Throws std::logic_error for a key another
    // bucket registered already.
    virtual void AddKeys(KeyBucketDict& keyBucketDict);
    virtual void RemoveAnyOldKeys() {}
    virtual void TransferAnyKeysToAnotherBucket() {}
    virtual std::string GetBucketKey() const = 0;
    virtual void ProcessDataFromDisk() {}  // after every load

    // Replaces or adds the entry and marks the bucket dirty (also when the value is unchanged).
    void SetValue(const std::string& fullKey, Utils::JsonValue value);
    // The stored entry, or nullptr.
    const Utils::JsonValue* GetValue(std::string_view fullKey) const { return m_data.Find(fullKey); }
    // Removes the entry and marks the bucket dirty; nothing when absent.
    void DeleteKey(std::string_view fullKey);
    // Empties the bucket, removes its preference-store entry now and marks it dirty.
    void DeleteAll(engine::PreferenceStore* prefs);

    // Writes the bucket when it is dirty. False (and an error in the log) when no text could be
    // built; the bucket then stays dirty and its stored entry untouched.
    bool SaveToDisk(engine::PreferenceStore* prefs);
    void LoadFromDisk(engine::PreferenceStore* prefs);

    const Utils::JsonDictionary& GetData() const { return m_data; }
    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }

    // The stored text of the bucket's current data (compressed form), or nullopt.
    std::optional<std::string> BuildCompressedData() const;
    std::optional<std::string> GetCompressedData() const { return BuildCompressedData(); }
    // The entries from a decoded stored object; nullopt when its payload cannot be read.
    static std::optional<Utils::JsonDictionary> BuildDecompressedData(const Utils::JsonDictionary& data);
    // The entries of a bucket's stored text; nullopt, and in `why` the reason, when it cannot be read.
    static std::optional<Utils::JsonDictionary> ReadStoredText(const std::string& text, std::string& why);

    void SetRecievedServerDataFlag(bool value) { m_recievedRecentServerData = value; }
    bool GetRecievedServerDataFlag() const { return m_recievedRecentServerData; }

protected:
    // For AddKeys overrides: registers one key.
    void RegisterKey(KeyBucketDict& keyBucketDict, const std::string& key);

    Utils::JsonDictionary m_data;
    std::vector<std::string> m_keysToRemove;
    std::vector<std::string> m_keysToIgnoreOnServerLoad;
    bool m_needsSaveToDisk = false;
    bool m_recievedRecentServerData = false;

private:
    void KeepUnreadable(engine::PreferenceStore& prefs, const std::string& text, const std::string& reason);
};

// A bucket whose registered keys are a fixed list, in registration order.
class KeyListBucket : public BucketBase {
public:
    void AddKeys(KeyBucketDict& keyBucketDict) override;
    virtual const std::vector<std::string>& Keys() const = 0;
};

}  // namespace OVCore::SaveData
