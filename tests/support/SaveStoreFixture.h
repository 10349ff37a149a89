#pragma once
// A save store on a real preference-store file in a temporary folder, with the game's buckets, that
// can be "restarted": a fresh preference store and save store over the same folder, as a new run of
// the game would see it.
#include <memory>

#include <gtest/gtest.h>

#include "engine/prefs/PreferenceStore.h"
#include "framework/core/Buckets.h"
#include "framework/core/SaveDataManager.h"
#include "framework/core/ServiceHub.h"
#include "support/TempDir.h"

namespace testsupport {

class GameBuckets : public OVCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<OVCore::SaveData::BucketBase>>& buckets) override {
        buckets.push_back(std::make_unique<OVCore::SaveData::BucketGameplaySubmodule>());
        buckets.push_back(std::make_unique<OVCore::SaveData::BucketGameplay>());
    }
};

class SaveStoreFixture : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override {
        OVCore::ServiceHub::Reset();
        store.reset();
        prefs.reset();
    }

    // A new run: whatever was not written to disk is gone.
    void Restart(bool withDelegate = true) {
        OVCore::ServiceHub::Reset();
        store.reset();
        prefs.reset();
        prefs = std::make_unique<engine::PreferenceStore>(dir.Path());
        store = std::make_unique<OVCore::SaveData::SaveDataManager>(prefs.get());
        store->Initialise(withDelegate ? &delegate : nullptr);
    }
    // Restart, and hand the store to the hub as the service start-up would.
    void RestartWithHub() {
        Restart();
        OVCore::ServiceHub::InitialiseCoreServiceHub(store.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    TempDir dir;
    GameBuckets delegate;
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<OVCore::SaveData::SaveDataManager> store;
};

}  // namespace testsupport
