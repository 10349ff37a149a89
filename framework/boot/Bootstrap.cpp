/*
 * Starts the services in dependency order, publishes them through the hub, then activates the
 * game's managers, and afterwards relays pause and quit to them. One instance at a time owns the
 * services; m_owner marks it, and a duplicate ignores the destroy, pause and quit callbacks. The
 * services belong to this component or to scene objects it creates, while the hub is only handed
 * pointers to them.
 */
#include "framework/boot/Bootstrap.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/ServiceHub.h"
#include "framework/ui/OfflineEarningsPopUp.h"

namespace OVCore {

void Bootstrap::OnCreate() {
    engine::Runtime& rt = GetRuntime();
    if (s_instance && !s_instance.Is(this)) {
        // Only the first start-up lives; the services stay as they are.
        rt.Destroy(&Owner());
        // m_owner is still false here, so this duplicate's OnDestroy leaves the hub and s_instance
        // of the running start-up alone.
        return;
    }
    s_instance = engine::Ref<Bootstrap>(this);
    m_owner = true;
    rt.SurviveSceneLoads(&Owner());
    engine::Transform* parent = GetTransform().Parent();

    // Core services.
    m_saveDataManager = std::make_unique<SaveData::SaveDataManager>();
    // The save store comes first because the use statistics are handed it on the next lines, and
    // the audio switches are read from it later.
    m_saveDataManager->Initialise(m_saveDataInterface.Get());
    m_useStatsManager = std::make_unique<Stats::UseStatsManager>();
    m_useStatsManager->Initialise(m_saveDataManager.get());
    m_appDelegateLoudspeaker = std::make_unique<AppDelegateLoudspeaker>();
    m_appDelegateLoudspeaker->Initialise();
    engine::SceneObject* device = rt.CreateObject("DeviceSettingsManager", parent);
    rt.SurviveSceneLoads(device);
    m_deviceSettingsManager = engine::Ref<DeviceSettingsManager>(device->AddComponent<DeviceSettingsManager>());
    m_coreUI = std::make_unique<UI::CoreUI>(m_coreUIInterface.Get());
    if (InputInterface* input = m_inputInterface.Get()) {
        engine::SceneObject* o = rt.CreateObject("OVInputController");
        auto* controller = o->AddComponent<InputController>();
        controller->Initialise(*input);
        rt.SurviveSceneLoads(o);
        m_inputController = engine::Ref<InputController>(controller);
    }
    m_networkSettingsManager = std::make_unique<NetworkSettingsManager>();
    m_networkSettingsManager->Initialise();
    m_localPushNotification = std::make_unique<LocalPushNotification>();
    // Without an input interface no controller was made, so the last argument is null here.
    ServiceHub::InitialiseCoreServiceHub(m_saveDataManager.get(), m_useStatsManager.get(), m_deviceSettingsManager.Get(),
                                         m_localPushNotification.get(), m_coreUI.get(),
                                         m_networkSettingsManager.get(), m_inputController.Get());
    m_localPushNotification->Initialise();
    ServiceHub::InitialiseGDPRServiceHub();
    ServiceHub::InitialiseAdsServiceHub();
    ServiceHub::InitialiseCrossPromotionServiceHub();
    m_appDelegateLoudspeaker->Initialise();
    ServiceHub::InitialiseRatingServiceHub();

    m_audioManager = std::make_unique<OVAudio::AudioManager>();
    // Needs the core hub filled above: the audio manager reads its switches through
    // ServiceHub::Core(), and before that point AudioSwitchStore would report both as on, whatever
    // was saved.
    m_audioManager->Initialise(m_audioInterface.Get());
    ServiceHub::InitialiseAudioServiceHub(m_audioManager.get());

    engine::SceneObject* haptics = rt.CreateObject("Haptics", parent);
    rt.SurviveSceneLoads(haptics);
    auto* manager = haptics->AddComponent<OVHaptics::Haptics::HapticsManager>();
    manager->Initialise();
    m_hapticsManager = engine::Ref<OVHaptics::Haptics::HapticsManager>(manager);
    ServiceHub::InitialiseHapticsServiceHub(manager);

    // Offline earnings show themselves: a game that registers them needs no call of its own.
    OVGameplay::OfflineEarningsPopUp::Install();

    // Last: the game's managers start with every service in place, in the configured order.
    for (auto& ref : m_sceneExecutionOrder) {
        // A missing entry is logged and skipped, so the managers after it still start.
        if (engine::SceneObject* o = ref.Get())
            o->SetActive(true);
        else
            engine::Log::Error("Bootstrap: an entry of the scene execution order is missing", &Owner());
    }
}

void Bootstrap::OnDestroy() {
    if (!m_owner) return;
    // The hub does not own the services: forget them before they go.
    ServiceHub::Reset();
    // Clearing the instance lets a Bootstrap created later take over as owner.
    s_instance.Reset();
}

void Bootstrap::OnApplicationPause(bool pause) {
    if (!m_owner) return;
    // High-priority listeners and the use statistics go before the save store, so values they put
    // into it are part of this write. Low-priority listeners run after it, and what they change
    // waits for a later save.
    CoreEvents::SendHighPriorityOnApplicationPauseEvent(pause);
    if (m_useStatsManager) m_useStatsManager->DoOnApplicationPause(pause);
    // Saves on pause only; a resume still reaches the listeners, statistics and notifications but
    // writes nothing.
    if (pause && m_saveDataManager) {
        m_saveDataManager->DoOnApplicationPause(true);
        ++m_diskWrites;
    }
    if (m_localPushNotification) m_localPushNotification->DoOnApplicationPause(pause);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(pause);
}

void Bootstrap::OnApplicationQuit() {
    if (!m_owner) return;
    CoreEvents::SendHighPriorityOnApplicationQuitEvent();
    if (m_saveDataManager) {
        m_saveDataManager->DoOnApplicationQuit();
        // Counts the save requests made here and on pause, not their success.
        ++m_diskWrites;
    }
    CoreEvents::SendLowPriorityOnApplicationQuitEvent();
}

void Bootstrap::HandleRecievedMemoryWarning() {
    // Resources here are owned by whoever uses them; nothing is cached for reuse.
    engine::Log::Info("memory warning received");
}

}  // namespace OVCore
