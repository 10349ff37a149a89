#include "framework/audio/AudioSwitchStore.h"

#include "framework/core/SaveDataManager.h"
#include "framework/core/ServiceHub.h"

namespace OVAudio::AudioSwitchStore {

namespace {
OVCore::SaveData::SaveDataManager* Store() {
    return OVCore::ServiceHub::HasCore() ? OVCore::ServiceHub::Core().GetSaveDataManager() : nullptr;
}
}  // namespace

// The audio manager's reads and writes go through the store's …Internal operations.
bool Read(const char* key) {
    OVCore::SaveData::SaveDataManager* store = Store();
    return !store || store->GetIntInternal(key, 1) == 1;
}

void Write(const char* key, bool value) {
    if (OVCore::SaveData::SaveDataManager* store = Store()) store->SetBoolInternal(key, value);
}

}  // namespace OVAudio::AudioSwitchStore
