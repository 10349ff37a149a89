/*
 * Keeps a bucket's entries in memory and carries them to and from a single preference-store
 * string. Saving encodes the entries as JSON, packs them with gzip and base64 and wraps the result
 * in a small object; loading undoes this through ReadStoredText and Decompress, and copies text it
 * cannot read to another key. The dirty flag ties changes to saving: a change raises it, a save
 * that got its text built lowers it, and loading leaves it as it was.
 */
#include "framework/core/BucketBase.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/AppVersion.h"
#include "framework/core/Compression.h"
#include "framework/core/JsonSerializer.h"

namespace OVCore::SaveData {

using Utils::Compression;
using Utils::JsonDictionary;
using Utils::JsonSerializer;
using Utils::JsonValue;

void BucketBase::AddKeys(KeyBucketDict&) {}

// An existing entry is left in place by emplace, so a bucket may register the same key twice; a
// key owned by a different bucket throws, with both bucket keys in the message.
void BucketBase::RegisterKey(KeyBucketDict& keyBucketDict, const std::string& key) {
    auto [it, added] = keyBucketDict.emplace(key, this);
    if (!added && it->second != this)
        throw std::logic_error("save key '" + key + "' is registered by both " + it->second->GetBucketKey() +
                               " and " + GetBucketKey());
}

// Registers one key at a time, so when a key clashes and throws, the keys before it are already in
// the dictionary.
void KeyListBucket::AddKeys(KeyBucketDict& keyBucketDict) {
    BucketBase::AddKeys(keyBucketDict);
    for (const std::string& key : Keys()) RegisterKey(keyBucketDict, key);
}

void BucketBase::SetValue(const std::string& fullKey, JsonValue value) {
    m_data.Set(fullKey, std::move(value));
    m_needsSaveToDisk = true;
}

void BucketBase::DeleteKey(std::string_view fullKey) {
    if (m_data.Remove(fullKey)) m_needsSaveToDisk = true;
}

// The bucket is dirty afterwards even though its stored entry is gone, so the next save writes the
// text of an empty bucket. Without a store, just the memory is cleared.
void BucketBase::DeleteAll(engine::PreferenceStore* prefs) {
    m_data.Clear();
    if (prefs) prefs->DeleteKey(GetBucketKey());
    m_needsSaveToDisk = true;
}

// ---------------------------------------------------------------- writing

std::optional<std::string> BucketBase::BuildCompressedData() const {
    // Fails when the entries hold a number that is not finite or are nested deeper than the
    // serializer allows; the caller then gets nullopt rather than a wrapper without data.
    std::optional<std::string> entries = JsonSerializer::JsonEncode(JsonValue(m_data));
    if (!entries) return std::nullopt;
    JsonDictionary wrapper;
    wrapper.Set(KEY_VERSION, JsonValue(APPLICATION_VERSION));
    wrapper.Set(KEY_COMPRESSED, JsonValue(true));
    wrapper.Set(KEY_DATA, JsonValue(Compression::CompressStringGZip(*entries)));
    return JsonSerializer::JsonEncode(JsonValue(std::move(wrapper)));
}

bool BucketBase::SaveToDisk(engine::PreferenceStore* prefs) {
    // True means that nothing is left to write, not that a write took place.
    if (!m_needsSaveToDisk) return true;
    // Measures the plain JSON, not the packed text, because the reader applies the same cap after
    // decompressing. Exactly 1048576 bytes still pass. Entries that cannot be encoded skip this
    // branch and are reported further down.
    if (std::optional<std::string> entries = JsonSerializer::JsonEncode(JsonValue(m_data));
        entries && entries->size() > MAX_ENTRIES_BYTES) {
        // Written, it would be kept aside unread at the next start.
        engine::Log::Error("save bucket " + GetBucketKey() + " holds " + std::to_string(entries->size()) +
                           " bytes of entries, more than " + std::to_string(MAX_ENTRIES_BYTES) + "; not written");
        return false;
    }
    std::optional<std::string> text;
    // Compression throws when memory runs out or the input is too large. Catching it here leaves
    // text empty, so the save goes on with the plain form.
    try {
        text = BuildCompressedData();
    } catch (const std::exception& e) {
        engine::Log::Error("save bucket " + GetBucketKey() + ": compressed form failed (" + e.what() + ")");
    }
    if (!text) text = JsonSerializer::JsonEncode(JsonValue(m_data));  // the reader takes the plain form too
    if (!text) {
        // Writing nothing keeps the last good text; the bucket stays dirty for the next save.
        engine::Log::Error("save bucket " + GetBucketKey() + " holds a value JSON cannot represent; not written");
        return false;
    }
    if (prefs) prefs->SetString(GetBucketKey(), std::move(*text));
    // Lowered after the text has been handed over, so both failing returns above leave the bucket
    // dirty and a later save tries again.
    m_needsSaveToDisk = false;
    return true;
}

// ---------------------------------------------------------------- reading

namespace {

// An object whose "compressed" flag is absent, false or not a bool is the plain form: the object
// itself is the entries, and a copy of it is returned.
std::optional<JsonDictionary> Decompress(const JsonDictionary& data, std::string& why) {
    const JsonValue* compressed = data.Find(BucketBase::KEY_COMPRESSED);
    const bool* isCompressed = compressed ? compressed->TryGet<bool>() : nullptr;
    if (!isCompressed || !*isCompressed) return data;
    // Set before the checks so that the early returns below carry it; going over the cap replaces
    // it, and success clears it.
    why = "its data is not base64 of gzip of a JSON object";
    const JsonValue* payload = data.Find(BucketBase::KEY_DATA);
    const std::string* packed = payload ? payload->TryGet<std::string>() : nullptr;
    if (!packed) return std::nullopt;
    bool overCap = false;
    std::optional<std::string> text = Compression::DecompressStringGZip(*packed, BucketBase::MAX_ENTRIES_BYTES, &overCap);
    if (overCap) why = "its data decompresses to more than " + std::to_string(BucketBase::MAX_ENTRIES_BYTES) + " bytes";
    if (!text) return std::nullopt;
    // The stored reading keeps raw control codes inside strings, which the strict one would refuse
    // along with the whole bucket.
    std::optional<JsonValue> entries = JsonSerializer::JsonDecode(*text, Utils::JsonReading::Stored);
    if (!entries || !entries->IsDictionary()) return std::nullopt;
    why.clear();
    return std::move(entries->Get<JsonDictionary>());
}

}  // namespace

std::optional<JsonDictionary> BucketBase::BuildDecompressedData(const JsonDictionary& data) {
    std::string why;
    return Decompress(data, why);
}

// Two limits apply in turn. Text of either form may take 1048576 / 3 * 4 + 4096 = 1402196 bytes,
// since base64 turns three bytes into four. Once parsing shows the text to be the plain form, the
// tighter 1048576 applies.
std::optional<JsonDictionary> BucketBase::ReadStoredText(const std::string& text, std::string& why) {
    // Larger than the base64 of the largest gzip stream of a bucket that fits: not decoded at all.
    if (text.size() > MAX_ENTRIES_BYTES / 3 * 4 + 4096) {
        why = "its text takes " + std::to_string(text.size()) + " bytes, more than any bucket of at most " +
              std::to_string(MAX_ENTRIES_BYTES) + " bytes of entries";
        return std::nullopt;
    }
    std::optional<JsonValue> stored = JsonSerializer::JsonDecode(text, Utils::JsonReading::Stored);
    if (!stored || !stored->IsDictionary()) {
        why = stored ? "not a JSON object" : "not JSON";
        return std::nullopt;
    }
    const JsonDictionary& data = stored->Get<JsonDictionary>();
    const JsonValue* compressed = data.Find(KEY_COMPRESSED);
    const bool* isCompressed = compressed ? compressed->TryGet<bool>() : nullptr;
    // The plain form is its own entries' text.
    if ((!isCompressed || !*isCompressed) && text.size() > MAX_ENTRIES_BYTES) {
        why = "its entries take more than " + std::to_string(MAX_ENTRIES_BYTES) + " bytes";
        return std::nullopt;
    }
    return Decompress(data, why);
}

// The old entries go first, so a failed read leaves the bucket empty instead of holding stale
// data. ProcessDataFromDisk runs on that path too, and without a store, so overrides must cope
// with no entries.
void BucketBase::LoadFromDisk(engine::PreferenceStore* prefs) {
    m_data.Clear();
    std::string text = prefs ? prefs->GetString(GetBucketKey()) : std::string();
    // Empty text counts as nothing saved yet: no error and no copy. Text that is not empty also
    // proves prefs is not null, which the dereference below relies on.
    if (!text.empty()) {
        std::string why;
        if (auto entries = ReadStoredText(text, why))
            m_data = std::move(*entries);
        else
            KeepUnreadable(*prefs, text, why);
    }
    ProcessDataFromDisk();
}

void BucketBase::KeepUnreadable(engine::PreferenceStore& prefs, const std::string& text, const std::string& reason) {
    // The copy goes out with the next flush, in the same transaction as the bucket's next text.
    // An older unreadable copy that differs is kept under a numbered key.
    std::string key = GetBucketKey() + UNREADABLE_SUFFIX;
    // Stops at a free key or at one that already holds this very text, so loading the same damaged
    // text again adds no further copy. With "Audio.unreadable" taken by other text, the next keys
    // tried are "Audio.unreadable.2" and "Audio.unreadable.3".
    for (int n = 2; prefs.HasKey(key) && prefs.GetString(key) != text; ++n)
        key = GetBucketKey() + UNREADABLE_SUFFIX + "." + std::to_string(n);
    prefs.SetString(key, text);
    engine::Log::Error("save bucket " + GetBucketKey() + " cannot be read (" + reason + "); it starts empty, its text is kept as '" +
                       key + "'");
}

}  // namespace OVCore::SaveData
