/*
 * Gives the process one hub object and hands out its service accessors, then implements the core
 * accessor on top of the save store and the input gate. Start-up calls the initialisers first;
 * after that, callers go through the static getters, which look up the shared instance and refuse
 * to return an accessor that has not been created. Core store calls are passed straight to the
 * save manager, with a null check in front so that a hub built without a store still works.
 * Language and region come from the environment's locale variables rather than from a service.
 */
#include "framework/core/ServiceHub.h"

#include <cstdlib>
#include <stdexcept>

#include "framework/core/InputGate.h"

namespace OVCore {

std::unique_ptr<ServiceHub> ServiceHub::s_instance;

// Defined here because CoreAccess is still incomplete inside the class body in the header, and its
// unique_ptr needs the full type to delete it.
ServiceHub::~ServiceHub() = default;

ServiceHub& ServiceHub::Instance() {
    // The constructor is private, so std::make_unique could not reach it.
    if (!s_instance) s_instance.reset(new ServiceHub());
    return *s_instance;
}

// References obtained earlier from Core(), Audio() and the others dangle after this. The next
// Instance() call builds a hub with no accessors, so the initialisers have to run again.
void ServiceHub::Reset() { s_instance.reset(); }

namespace {
// Owner is deduced so that both the plain unique_ptr members and those with a function-pointer
// deleter fit. The name only feeds the message, e.g. "ServiceHub.Core used before...".
template <class Owner>
auto& Require(const Owner& access, const char* name) {
    if (!access) throw std::logic_error(std::string("ServiceHub.") + name + " used before the service start-up created it");
    return *access;
}
// When the accessor already exists the arguments are dropped, so passing a different save manager
// a second time has no effect until Reset() has run.
template <class T, class... Args>
void CreateOnce(std::unique_ptr<T>& access, Args&&... args) {
    if (!access) access = std::make_unique<T>(std::forward<Args>(args)...);
}
}  // namespace

ServiceHub::CoreAccess& ServiceHub::Core() { return Require(Instance().m_coreAccess, "Core"); }
// AudioAccess is only forward-declared here, as is HapticsAccess; that is enough because only a
// reference is formed, and neither may be used by member in this file.
ServiceHub::AudioAccess& ServiceHub::Audio() { return Require(Instance().m_audioAccess, "Audio"); }
ServiceHub::HapticsAccess& ServiceHub::Haptics() { return Require(Instance().m_hapticsAccess, "Haptics"); }
ServiceHub::AdsAccess& ServiceHub::Ads() { return Require(Instance().m_adsAccess, "Ads"); }
ServiceHub::CrossPromotionAccess& ServiceHub::CrossPromotion() {
    return Require(Instance().m_crossPromotionAccess, "CrossPromotion");
}
ServiceHub::GDPRAccess& ServiceHub::GDPR() { return Require(Instance().m_gdprAccess, "GDPR"); }
ServiceHub::RatingAccess& ServiceHub::Rating() { return Require(Instance().m_ratingAccess, "Rating"); }

void ServiceHub::InitialiseCoreServiceHub(SaveData::SaveDataManager* saveDataManager,
                                          Stats::UseStatsManager* useStatsManager,
                                          DeviceSettingsManager* deviceSettingsManager,
                                          LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                                          NetworkSettingsManager* networkSettingsManager, IInputGate* inputController) {
    CreateOnce(Instance().m_coreAccess, saveDataManager, useStatsManager, deviceSettingsManager, localPushNotification,
               coreUI, networkSettingsManager, inputController);
}

void ServiceHub::InitialiseAdsServiceHub() { CreateOnce(Instance().m_adsAccess); }
void ServiceHub::InitialiseGDPRServiceHub() { CreateOnce(Instance().m_gdprAccess); }
void ServiceHub::InitialiseCrossPromotionServiceHub() { CreateOnce(Instance().m_crossPromotionAccess); }
void ServiceHub::InitialiseRatingServiceHub() { CreateOnce(Instance().m_ratingAccess); }

// ---------------------------------------------------------------- CoreAccess

ServiceHub::CoreAccess::CoreAccess(SaveData::SaveDataManager* saveDataManager, Stats::UseStatsManager* useStatsManager,
                                   DeviceSettingsManager* deviceSettingsManager,
                                   LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                                   NetworkSettingsManager* networkSettingsManager, IInputGate* inputController)
    : m_saveDataManager(saveDataManager),
      m_useStatsManager(useStatsManager),
      m_deviceSettingsManager(deviceSettingsManager),
      m_localPushNotification(localPushNotification),
      m_coreUI(coreUI),
      m_networkSettingsManager(networkSettingsManager),
      m_inputController(inputController) {}

int32_t ServiceHub::CoreAccess::GetInt(std::string_view bucketKey, int32_t defaultValue, std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetInt(bucketKey, defaultValue, subKey) : defaultValue;
}
int64_t ServiceHub::CoreAccess::GetLong(std::string_view bucketKey, int64_t defaultValue, std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetLong(bucketKey, defaultValue, subKey) : defaultValue;
}
float ServiceHub::CoreAccess::GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetFloat(bucketKey, defaultValue, subKey) : defaultValue;
}
bool ServiceHub::CoreAccess::GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetBool(bucketKey, defaultValue, subKey) : defaultValue;
}
std::string ServiceHub::CoreAccess::GetString(std::string_view bucketKey, std::string_view defaultValue,
                                              std::string_view subKey) const {
    // The default is a view, so it is copied into a string to give both branches the same type.
    return m_saveDataManager ? m_saveDataManager->GetString(bucketKey, defaultValue, subKey) : std::string(defaultValue);
}

void ServiceHub::CoreAccess::SetInt(std::string_view bucketKey, int32_t value, std::string_view subKey) {
    // With a store, an unregistered key makes this throw std::invalid_argument; without one the
    // write is silently skipped, so a mistyped key goes unnoticed in that setup.
    if (m_saveDataManager) m_saveDataManager->SetInt(bucketKey, value, subKey);
}
void ServiceHub::CoreAccess::SetLong(std::string_view bucketKey, int64_t value, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->SetLong(bucketKey, value, subKey);
}
void ServiceHub::CoreAccess::SetFloat(std::string_view bucketKey, float value, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->SetFloat(bucketKey, value, subKey);
}
void ServiceHub::CoreAccess::SetBool(std::string_view bucketKey, bool value, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->SetBool(bucketKey, value, subKey);
}
void ServiceHub::CoreAccess::SetString(std::string_view bucketKey, std::string value, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->SetString(bucketKey, std::move(value), subKey);
}

void ServiceHub::CoreAccess::DeleteKey(std::string_view bucketKey, std::string_view subKey) {
    if (m_saveDataManager) m_saveDataManager->DeleteKey(bucketKey, subKey);
}

void ServiceHub::CoreAccess::SaveBucketData() {
    // The outcome is not returned; LastSaveFailed() on the save manager tells whether the data
    // reached the disk.
    if (m_saveDataManager) m_saveDataManager->Save();
}

bool ServiceHub::CoreAccess::GetMouseButtonDown(int fingerIndex) const {
    return m_inputController && m_inputController->GetMouseButtonDown(fingerIndex);
}
bool ServiceHub::CoreAccess::GetMouseButton(int fingerIndex) const {
    return m_inputController && m_inputController->GetMouseButton(fingerIndex);
}
bool ServiceHub::CoreAccess::GetMouseButtonUp(int fingerIndex) const {
    return m_inputController && m_inputController->GetMouseButtonUp(fingerIndex);
}

// The callback is never run, so callers must continue from the return value.
bool ServiceHub::CoreAccess::CheckForConnectionToPlay(std::function<void()>) { return true; }

namespace {
// "en_GB.UTF-8" → language "en", region "GB".
std::string LocalePart(bool region) {
    // Order is precedence: with LC_ALL=fr_FR and LANG=en_GB the result is "fr" and "FR". A
    // variable that is set but empty counts as unset.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (const char* name : names)
        if (const char* v = std::getenv(name); v && *v) {
            locale = v;
            break;
        }
    if (locale.empty() || locale == "C" || locale == "POSIX") return region ? "US" : "en";
    // Drops the encoding and modifier before the split; otherwise "en_GB.UTF-8" would give the
    // region "GB.UTF-8". With neither present, find_first_of returns npos and the whole text
    // stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    size_t sep = locale.find('_');
    // For "pt_BR" sep is 2, giving "pt" here and "BR" below. For a bare "fr" sep is npos, so the
    // language is the whole text and the region falls back to "US".
    if (!region) return locale.substr(0, sep);
    return sep == std::string::npos ? "US" : locale.substr(sep + 1);
}
}  // namespace

std::string ServiceHub::CoreAccess::DeviceGetLanguageCode() const { return LocalePart(false); }
std::string ServiceHub::CoreAccess::DeviceGetRegion() const { return LocalePart(true); }

void ServiceHub::CoreAccess::CreateLocalPushNotification(int64_t, std::string_view, std::string_view, std::string_view) {
    // No local notifications on this platform.
}

}  // namespace OVCore
