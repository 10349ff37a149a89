/*
 * Extends the save data with the framework's gameplay bucket and the knife records: the hook
 * appends both, handing over ownership, and the records bucket lists its keys.
 */
#include "game/flow/ProjectSaveDataInterface.h"

#include "framework/core/Buckets.h"

void ProjectSaveDataInterface::CreateProjectBuckets(std::vector<std::unique_ptr<OVCore::SaveData::BucketBase>>& bucketsToAdd) {
    bucketsToAdd.push_back(std::make_unique<OVCore::SaveData::BucketGameplay>());
    bucketsToAdd.push_back(std::make_unique<BucketKnifeRecords>());
}

const std::vector<std::string>& BucketKnifeRecords::Keys() const {
    static const std::vector<std::string> keys = {KEY_BEST_TRACK_SHARE, KEY_SWEPT_ONCE};
    return keys;
}
