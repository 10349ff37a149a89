#pragma once
// The knife game's save-data delegate: adds its own buckets after the framework's.
#include "framework/core/BucketBase.h"
#include "framework/core/SaveDataInterface.h"

// The player's records in the knife game: per level (the level index is the sub-key) the best share
// of the way to the finish line the knife travelled; whether the player has swept the blade once (the
// sweep hint of the first levels is shown until then).
class BucketKnifeRecords : public OVCore::SaveData::KeyListBucket {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_KNIFE_RECORDS";
    static constexpr const char* KEY_BEST_TRACK_SHARE = "best_track_share";
    static constexpr const char* KEY_SWEPT_ONCE = "swept_once";
    std::string GetBucketKey() const override { return BUCKET_KEY; }
    const std::vector<std::string>& Keys() const override;
};

class ProjectSaveDataInterface : public OVCore::Interface::SaveDataInterface {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<OVCore::SaveData::BucketBase>>& bucketsToAdd) override;
};
