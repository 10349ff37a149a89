#pragma once
// The component the service start-up hands to the save store to add the game's buckets.
#include "engine/core/Component.h"
#include "framework/core/SaveDataManager.h"

namespace OVCore::Interface {

class SaveDataInterface : public engine::Component, public SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<SaveData::BucketBase>>& bucketsToAdd) override = 0;
};

}  // namespace OVCore::Interface
