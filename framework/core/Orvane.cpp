/*
 * Forwards static calls to the object that ServiceHub::Core() returns, so callers need no
 * reference to it. Setters change single values, and Save is the separate step that writes changed
 * buckets out. The advertising calls do not touch the hub: they run the completion callback before
 * they return.
 */
#include "framework/core/Orvane.h"

#include "framework/core/UseStatsManager.h"

using OVCore::ServiceHub;

int32_t Orvane::GetInt(std::string_view bucketKey, int32_t defaultValue, std::string_view subKey) {
    return ServiceHub::Core().GetInt(bucketKey, defaultValue, subKey);
}
void Orvane::SetInt(std::string_view bucketKey, int32_t value, std::string_view subKey) {
    ServiceHub::Core().SetInt(bucketKey, value, subKey);
}
// A key with no stored value counts as 0, so a first call with the default increment stores and
// returns 1; a stored 4 with increment 3 becomes 7. The read and the write are two separate calls
// to the core.
int32_t Orvane::IncrementAndSetInt(std::string_view bucketKey, std::string_view subKey, int32_t increment) {
    int32_t sum = GetInt(bucketKey, 0, subKey) + increment;
    SetInt(bucketKey, sum, subKey);
    return sum;
}
float Orvane::GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey) {
    return ServiceHub::Core().GetFloat(bucketKey, defaultValue, subKey);
}
void Orvane::SetFloat(std::string_view bucketKey, float value, std::string_view subKey) {
    ServiceHub::Core().SetFloat(bucketKey, value, subKey);
}
bool Orvane::GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey) {
    return ServiceHub::Core().GetBool(bucketKey, defaultValue, subKey);
}
void Orvane::SetBool(std::string_view bucketKey, bool value, std::string_view subKey) {
    ServiceHub::Core().SetBool(bucketKey, value, subKey);
}
int64_t Orvane::GetLong(std::string_view bucketKey, int64_t defaultValue, std::string_view subKey) {
    return ServiceHub::Core().GetLong(bucketKey, defaultValue, subKey);
}
void Orvane::SetLong(std::string_view bucketKey, int64_t value, std::string_view subKey) {
    ServiceHub::Core().SetLong(bucketKey, value, subKey);
}
std::string Orvane::GetString(std::string_view bucketKey, std::string_view defaultValue, std::string_view subKey) {
    return ServiceHub::Core().GetString(bucketKey, defaultValue, subKey);
}
void Orvane::SetString(std::string_view bucketKey, std::string value, std::string_view subKey) {
    ServiceHub::Core().SetString(bucketKey, std::move(value), subKey);
}

void Orvane::Save() { ServiceHub::Core().SaveBucketData(); }

void Orvane::RecordNewPlay() {
    // GetUseStats may give null, and the play then goes unrecorded.
    if (auto* stats = ServiceHub::Core().GetUseStats()) stats->RecordANewPlay();
}

bool Orvane::CheckCanPlay(Callback closeCallback) {
    return ServiceHub::Core().CheckForConnectionToPlay(std::move(closeCallback));
}
bool Orvane::IsInAirplaneMode() { return ServiceHub::Core().IsAirplaneMode(); }

// The success callback runs inside this call, so the caller's state must be ready beforehand. The
// failure callback is never used.
void Orvane::ShowRewardAd(std::string_view, const Callback& success, const Callback&) {
    // Calling an empty std::function throws, hence the test.
    if (success) success();
}
void Orvane::ShowInterstitialAd(std::string_view, const Callback& finished) {
    if (finished) finished();
}
void Orvane::EnableBannerAds(bool) {}
void Orvane::IncreaseRewardAdOfferedCount() {}
void Orvane::ShowRateUs() {}
