// A bucket load from any stored text: it loads or starts the bucket empty (keeping the text), never
// crashes; what loads, saved again, loads again with the same entries and without an error.
// The first byte picks the form: 0 the text as stored, 1 the text as the payload of a compressed
// bucket (so the payload reader is reached without the fuzzer having to build gzip streams).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/Buckets.h"
#include "framework/core/Compression.h"
#include "framework/core/JsonSerializer.h"
#include "framework/core/SaveDataManager.h"

using namespace OVCore;

namespace {

class GameBuckets : public SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<SaveData::BucketBase>>& buckets) override {
        buckets.push_back(std::make_unique<SaveData::BucketGameplaySubmodule>());
        buckets.push_back(std::make_unique<SaveData::BucketGameplay>());
    }
};

constexpr const char* BUCKET = SaveData::BucketGameplaySubmodule::BUCKET_KEY;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    engine::LogCapture log;  // keeps the console quiet too
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string text(rest);
    if (data[0] == 1) {
        Utils::JsonDictionary wrapper;
        wrapper.Set("version", Utils::JsonValue("0.0.1.0"));
        wrapper.Set("compressed", Utils::JsonValue(true));
        wrapper.Set("data", Utils::JsonValue(Utils::Compression::CompressStringGZip(rest)));
        text = *Utils::JsonSerializer::JsonEncode(Utils::JsonValue(std::move(wrapper)));
    }

    GameBuckets delegate;
    engine::PreferenceStore prefs({});
    prefs.SetString(BUCKET, text);
    SaveData::SaveDataManager first(&prefs);
    first.Initialise(&delegate);
    const SaveData::BucketBase* loaded = first.GetBucketByStorageKey(BUCKET);
    if (loaded->GetData().Empty()) {
        // Text that does not read must have been kept before the bucket started empty.
        const bool kept = prefs.HasKey(std::string(BUCKET) + ".unreadable");
        const auto decoded = Utils::JsonSerializer::JsonDecode(text, Utils::JsonReading::Stored);
        if (!text.empty() && !kept && !(decoded && decoded->IsDictionary())) std::abort();
        return 0;
    }
    first.SetInt("progress_manager_level", 1);
    const size_t entries = loaded->GetData().Size();
    first.Save();

    log.Clear();
    SaveData::SaveDataManager second(&prefs);
    second.Initialise(&delegate);
    if (log.Count(engine::LogLevel::Error) != 0) std::abort();
    if (second.GetBucketByStorageKey(BUCKET)->GetData().Size() != entries) std::abort();
    if (second.GetInt("progress_manager_level", 0) != 1) std::abort();
    return 0;
}
