#pragma once
// The process-wide hub behind the Orvane facade: one accessor per service family.
//
// - One instance, created on first use. Each initialiser creates its accessor only while that
//   accessor is still missing: the first call wins, later calls change nothing.
// - The accessor properties (Core(), Audio(), ...) throw std::logic_error before their initialiser ran.
// - The hub does not own the services; whoever created them keeps them alive while the hub is in use.
//   Reset() drops every accessor, for tests and tools that build more than one runtime in a process.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/SaveDataManager.h"

namespace engine::ui {
class Canvas;
}
namespace OVCore {
class IInputGate;
class DeviceSettingsManager;
class LocalPushNotification;
class NetworkSettingsManager;
namespace Stats {
class UseStatsManager;
}
namespace UI {
class CoreUI;
}
}  // namespace OVCore
namespace OVAudio {
class AudioManager;
}
namespace OVHaptics::Haptics {
class HapticsManager;
}

namespace OVCore {

class ServiceHub {
public:
    class CoreAccess;
    class AudioAccess;    // framework/audio/AudioAccess.h
    class HapticsAccess;  // framework/haptics/HapticsAccess.h
    // The publisher services behind these are not part of the game; the accessors only exist.
    class AdsAccess {};
    class GDPRAccess {};
    class CrossPromotionAccess {};
    class RatingAccess {};

    ~ServiceHub();

    static ServiceHub& Instance();

    static CoreAccess& Core();
    static AudioAccess& Audio();
    static HapticsAccess& Haptics();
    static AdsAccess& Ads();
    static CrossPromotionAccess& CrossPromotion();
    static GDPRAccess& GDPR();
    static RatingAccess& Rating();
    static bool HasCore() { return Instance().m_coreAccess != nullptr; }
    static bool HasAudio() { return Instance().m_audioAccess != nullptr; }
    static bool HasHaptics() { return Instance().m_hapticsAccess != nullptr; }

    // --- initialisers, called by the service start-up (and tests)
    static void InitialiseCoreServiceHub(SaveData::SaveDataManager* saveDataManager, Stats::UseStatsManager* useStatsManager,
                                         DeviceSettingsManager* deviceSettingsManager,
                                         LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                                         NetworkSettingsManager* networkSettingsManager, IInputGate* inputController);
    // These two are defined beside their accessors (AudioAccess.cpp, HapticsAccess.cpp).
    static void InitialiseAudioServiceHub(OVAudio::AudioManager* audioManager);
    static void InitialiseHapticsServiceHub(OVHaptics::Haptics::HapticsManager* hapticsManager);
    static void InitialiseAdsServiceHub();
    static void InitialiseGDPRServiceHub();
    static void InitialiseCrossPromotionServiceHub();
    static void InitialiseRatingServiceHub();

    static void Reset();

private:
    ServiceHub() = default;

    std::unique_ptr<AdsAccess> m_adsAccess;
    // Accessors defined beside their services: the hub drops them through the deleter their
    // initialiser (also beside the service) stored, so the floor of the framework never sees them.
    template <class T>
    using Beside = std::unique_ptr<T, void (*)(T*)>;
    Beside<AudioAccess> m_audioAccess{nullptr, nullptr};
    std::unique_ptr<CoreAccess> m_coreAccess;
    std::unique_ptr<CrossPromotionAccess> m_crossPromotionAccess;
    std::unique_ptr<GDPRAccess> m_gdprAccess;
    Beside<HapticsAccess> m_hapticsAccess{nullptr, nullptr};
    std::unique_ptr<RatingAccess> m_ratingAccess;
    static std::unique_ptr<ServiceHub> s_instance;
};

// The core services: the save store, use statistics, core UI, input and device queries.
// Store operations take (key, default or value, sub key), as the store does.
// Without a store, reads give their defaults and writes, deletes and saves do nothing.
class ServiceHub::CoreAccess {
public:
    CoreAccess(SaveData::SaveDataManager* saveDataManager, Stats::UseStatsManager* useStatsManager,
               DeviceSettingsManager* deviceSettingsManager, LocalPushNotification* localPushNotification,
               UI::CoreUI* coreUI, NetworkSettingsManager* networkSettingsManager, IInputGate* inputController);

    int32_t GetInt(std::string_view bucketKey, int32_t defaultValue, std::string_view subKey = {}) const;
    int64_t GetLong(std::string_view bucketKey, int64_t defaultValue, std::string_view subKey = {}) const;
    float GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey = {}) const;
    bool GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey = {}) const;
    std::string GetString(std::string_view bucketKey, std::string_view defaultValue, std::string_view subKey = {}) const;
    void SetInt(std::string_view bucketKey, int32_t value, std::string_view subKey = {});
    void SetLong(std::string_view bucketKey, int64_t value, std::string_view subKey = {});
    void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = {});
    void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = {});
    void SetString(std::string_view bucketKey, std::string value, std::string_view subKey = {});

    template <class T>
    std::vector<T> GetList(std::string_view bucketKey, std::string_view subKey = {}) const {
        return m_saveDataManager ? m_saveDataManager->GetList<T>(bucketKey, subKey) : std::vector<T>{};
    }
    template <class T>
    void SetList(std::string_view bucketKey, const std::vector<T>& list, std::string_view subKey = {}) {
        if (m_saveDataManager) m_saveDataManager->SetList<T>(bucketKey, list, subKey);
    }
    template <class K, class V>
    std::map<K, V> GetDictionary(std::string_view bucketKey, std::string_view subKey = {}) const {
        return m_saveDataManager ? m_saveDataManager->GetDictionary<K, V>(bucketKey, subKey) : std::map<K, V>{};
    }
    template <class K, class V>
    void SetDictionary(std::string_view bucketKey, const std::map<K, V>& dict, std::string_view subKey = {}) {
        if (m_saveDataManager) m_saveDataManager->SetDictionary<K, V>(bucketKey, dict, subKey);
    }

    void DeleteKey(std::string_view bucketKey, std::string_view subKey = {});
    // Writes every dirty bucket, then flushes the preference store.
    void SaveBucketData();

    // Pointer flags for a finger from the core input controller; false without one.
    bool GetMouseButtonDown(int fingerIndex) const;
    bool GetMouseButton(int fingerIndex) const;
    bool GetMouseButtonUp(int fingerIndex) const;

    // Network and device services of the publisher layer, which this game does not have: always
    // connected, never in airplane mode, the device's language and region from its locale.
    bool CheckForConnectionToPlay(std::function<void()> closedCallback = nullptr);
    bool IsAirplaneMode() const { return false; }
    std::string DeviceGetLanguageCode() const;
    std::string DeviceGetRegion() const;
    void CreateLocalPushNotification(int64_t inMilisecons, std::string_view title, std::string_view messageBody,
                                     std::string_view cancelKey);

    // Core UI (framework/ui/CoreUI.cpp): the information popup and the core canvas; without core UI
    // nothing opens and there is no canvas. An empty text keeps the popup's own.
    void ShowPopUpInfo(std::function<void()> closedCallback = nullptr, std::string_view overrideBodyText = {});
    engine::ui::Canvas* GetCanvas() const;

    Stats::UseStatsManager* GetUseStats() const { return m_useStatsManager; }
    SaveData::SaveDataManager* GetSaveDataManager() const { return m_saveDataManager; }
    UI::CoreUI* GetCoreUI() const { return m_coreUI; }
    IInputGate* GetInputController() const { return m_inputController; }
    DeviceSettingsManager* GetDeviceSettingsManager() const { return m_deviceSettingsManager; }
    LocalPushNotification* GetLocalPushNotification() const { return m_localPushNotification; }
    NetworkSettingsManager* GetNetworkSettingsManager() const { return m_networkSettingsManager; }

private:
    SaveData::SaveDataManager* m_saveDataManager = nullptr;
    Stats::UseStatsManager* m_useStatsManager = nullptr;
    DeviceSettingsManager* m_deviceSettingsManager = nullptr;
    LocalPushNotification* m_localPushNotification = nullptr;
    UI::CoreUI* m_coreUI = nullptr;
    NetworkSettingsManager* m_networkSettingsManager = nullptr;
    IInputGate* m_inputController = nullptr;
};

}  // namespace OVCore
