#pragma once
// The knife game's save-data delegate: adds its two buckets after the framework's.
#include "framework/core/SaveDataInterface.h"

class ProjectSaveDataInterface : public OVCore::Interface::SaveDataInterface {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<OVCore::SaveData::BucketBase>>& bucketsToAdd) override;
};
