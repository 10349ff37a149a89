#pragma once
// The static services facade game code uses: typed save-store access by (key, default or value,
// sub key), saving, and the publisher calls. Every operation goes through ServiceHub::Core(), which
// throws std::logic_error before the service start-up created it.
//
// Advertising completes at once without any advertising service: a rewarded video always counts as
// watched, an interstitial as finished.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/ServiceHub.h"

namespace OVAudio {
struct AudioClipReference;
}
namespace OVHaptics::Haptics {
enum class HapticType : int32_t;
}

class Orvane {
public:
    using Callback = std::function<void()>;

    static int32_t GetInt(std::string_view bucketKey, int32_t defaultValue, std::string_view subKey = {});
    static void SetInt(std::string_view bucketKey, int32_t value, std::string_view subKey = {});
    // Reads the int (default 0), adds increment, writes the sum and returns it.
    static int32_t IncrementAndSetInt(std::string_view bucketKey, std::string_view subKey = {}, int32_t increment = 1);
    static float GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey = {});
    static void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = {});
    static bool GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey = {});
    static void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = {});
    static int64_t GetLong(std::string_view bucketKey, int64_t defaultValue, std::string_view subKey = {});
    static void SetLong(std::string_view bucketKey, int64_t value, std::string_view subKey = {});
    static std::string GetString(std::string_view bucketKey, std::string_view defaultValue, std::string_view subKey = {});
    static void SetString(std::string_view bucketKey, std::string value, std::string_view subKey = {});

    template <class T>
    static std::vector<T> GetList(std::string_view bucketKey, std::string_view subKey = {}) {
        return OVCore::ServiceHub::Core().GetList<T>(bucketKey, subKey);
    }
    template <class T>
    static void SetList(std::string_view bucketKey, const std::vector<T>& value, std::string_view subKey = {}) {
        OVCore::ServiceHub::Core().SetList<T>(bucketKey, value, subKey);
    }
    template <class K, class V>
    static std::map<K, V> GetDictionary(std::string_view bucketKey, std::string_view subKey = {}) {
        return OVCore::ServiceHub::Core().GetDictionary<K, V>(bucketKey, subKey);
    }
    template <class K, class V>
    static void SetDictionary(std::string_view bucketKey, const std::map<K, V>& value, std::string_view subKey = {}) {
        OVCore::ServiceHub::Core().SetDictionary<K, V>(bucketKey, value, subKey);
    }

    // Writes the buckets that changed since the last write, then flushes the preference store.
    static void Save();
    static void RecordNewPlay();

    // The core information popup (framework/ui/CoreUI.cpp).
    static void ShowPopUpInfo(Callback closedCallback = nullptr, std::string_view overrideBodyText = {});

    static bool CheckCanPlay(Callback closeCallback = nullptr);
    static bool IsInAirplaneMode();

    static void ShowRewardAd(std::string_view location, const Callback& success, const Callback& fail = nullptr);
    static void ShowInterstitialAd(std::string_view location, const Callback& finished = nullptr);
    static void EnableBannerAds(bool enabled);
    static void IncreaseRewardAdOfferedCount();
    static void ShowRateUs();

    // --- sound (ServiceHub::Audio(); channel 1 is music, 2 sound effects). These and the haptics
    // shortcuts are defined beside their services (framework/audio/OrvaneSound.cpp,
    // framework/haptics/OrvaneHaptics.cpp), so the folders that use them sit above what they link.
    static void PlaySFX(const OVAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true, bool looping = false,
                        Callback callback = nullptr, int channel = 2, float pitch = 1.f);
    static void PlayMusic(const OVAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true, bool looping = false,
                          Callback callback = nullptr, int channel = 1, float pitch = 1.f);
    static void PlayOneShotSFX(const OVAudio::AudioClipReference& clip, float volume = 1.f, int channel = 2, float pitch = 1.f);
    static void StopSFX(int channel = 2);
    static void SetChannelVolume(int channel, float volume);
    static void SetChannelVolumeInTime(int channel, float volume, float time);

    // --- haptics (ServiceHub::Haptics())
    static void TriggerHaptics(OVHaptics::Haptics::HapticType type);
    // A burst of MEDIUM haptics, or of `hapticType`.
    static void TriggerHapticsBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f);
    static void TriggerHapticsBurst(int hapticBurstAmount, float timeBetweenHapticsBurst,
                                    OVHaptics::Haptics::HapticType hapticType, bool useRealTime = false);
};
