// Saves the store over and over until it is killed; prints each save number once it is saved.
// Run by the crash-safety test, which kills it at random moments.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/Buckets.h"
#include "helpers/SaveCrashValues.h"

namespace {
class GameBuckets : public OVCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<OVCore::SaveData::BucketBase>>& buckets) override {
        buckets.push_back(std::make_unique<OVCore::SaveData::BucketGameplaySubmodule>());
        buckets.push_back(std::make_unique<OVCore::SaveData::BucketGameplay>());
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_crash_child DATA_DIR\n");
        return 2;
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::PreferenceStore prefs(argv[1]);
    GameBuckets delegate;
    OVCore::SaveData::SaveDataManager store(&prefs);
    store.Initialise(&delegate);
    std::string why;
    int i = testsupport::ReadCrashSave(store, why);
    if (i < 0) {
        std::fprintf(stderr, "store does not hold a whole save: %s\n", why.c_str());
        return 1;
    }
    for (;;) {
        ++i;
        testsupport::WriteCrashSave(store, i);
        if (i % 25 == 0)
            store.DoOnApplicationPause(true);  // with a checkpoint
        else
            store.Save();
        // A save the checkpoint thread's lock held back reaches the disk a frame later; this loop
        // has no frames, so it writes it now, before saying it is saved.
        if (prefs.HasHeldChanges()) prefs.Flush();
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
