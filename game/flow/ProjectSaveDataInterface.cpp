#include "game/flow/ProjectSaveDataInterface.h"

#include "framework/core/Buckets.h"

void ProjectSaveDataInterface::CreateProjectBuckets(std::vector<std::unique_ptr<OVCore::SaveData::BucketBase>>& bucketsToAdd) {
    bucketsToAdd.push_back(std::make_unique<OVCore::SaveData::BucketGameplaySubmodule>());
    bucketsToAdd.push_back(std::make_unique<OVCore::SaveData::BucketGameplay>());
}
