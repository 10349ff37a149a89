#pragma once
// The service start-up: the first component of the first scene. Creates the core services, hands
// them to the hub, creates audio and haptics, lets the offline-earnings popup answer the upgrade
// manager, then activates the game's manager objects in order.
// Relays pause, resume and quit so the save store is written before the application leaves.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/audio/AudioInterface.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/PublisherServices.h"
#include "framework/core/SaveDataInterface.h"
#include "framework/core/SaveDataManager.h"
#include "framework/core/UseStatsManager.h"
#include "framework/haptics/HapticsManager.h"
#include "framework/ui/CoreUI.h"
#include "framework/ui/InputController.h"

namespace OVCore {

class Bootstrap : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<Interface::CoreUIInterface> m_coreUIInterface;
    engine::Ref<InputInterface> m_inputInterface;  // may be missing: no input controller then
    engine::Ref<Interface::SaveDataInterface> m_saveDataInterface;
    engine::Ref<OVAudio::Interface::AudioInterface> m_audioInterface;
    std::vector<engine::Ref<engine::SceneObject>> m_sceneExecutionOrder;

    static Bootstrap* Instance() { return s_instance.Get(); }

    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;
    void HandleRecievedMemoryWarning();

    SaveData::SaveDataManager* SaveData() const { return m_saveDataManager.get(); }
    Stats::UseStatsManager* UseStats() const { return m_useStatsManager.get(); }
    OVAudio::AudioManager* Audio() const { return m_audioManager.get(); }
    OVHaptics::Haptics::HapticsManager* Haptics() const { return m_hapticsManager.Get(); }
    InputController* Input() const { return m_inputController.Get(); }
    int DiskWrites() const { return m_diskWrites; }

private:
    static inline engine::Ref<Bootstrap> s_instance;

    std::unique_ptr<SaveData::SaveDataManager> m_saveDataManager;
    std::unique_ptr<Stats::UseStatsManager> m_useStatsManager;
    std::unique_ptr<AppDelegateLoudspeaker> m_appDelegateLoudspeaker;
    engine::Ref<DeviceSettingsManager> m_deviceSettingsManager;
    std::unique_ptr<LocalPushNotification> m_localPushNotification;
    std::unique_ptr<UI::CoreUI> m_coreUI;
    engine::Ref<InputController> m_inputController;
    std::unique_ptr<NetworkSettingsManager> m_networkSettingsManager;
    std::unique_ptr<OVAudio::AudioManager> m_audioManager;
    engine::Ref<OVHaptics::Haptics::HapticsManager> m_hapticsManager;
    bool m_owner = false;
    int m_diskWrites = 0;
};

}  // namespace OVCore
