/*
 * Counts boots, sessions and plays and works out elapsed times and day counts. The stored values
 * are read again for each query, from whichever store is current. Initialise has to run once per
 * boot, since it counts the boot and settles the install time and versions. After that a pause
 * banks the running session's time and a resume opens a new session. The session start and the
 * plays of this boot live only in the object.
 */
#include "framework/core/UseStatsManager.h"

#include <ctime>

#include "engine/core/Clock.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/SaveDataManager.h"
#include "framework/core/ServiceHub.h"

namespace OVCore::Stats {

namespace {

constexpr int64_t MS_PER_DAY = 86'400'000;

// The local clock's wall time, read as if it were UTC milliseconds (what "local now" minus a UTC
// instant means for the day counts).
int64_t LocalWallMilliseconds(int64_t utcMs) {
    // tm_gmtoff is the zone's offset in seconds at that instant, daylight saving included: two
    // hours east of UTC gives 7200, so 7,200,000 ms are added.
    std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return utcMs + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

// Rounds down where / rounds towards zero, so that an instant before 1970 lands in its own day: -1
// ms over a day's length gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

UseStatsManager::UseStatsManager(std::string applicationVersion)
    : m_applicationVersion(std::move(applicationVersion)), m_sessionStartTime(NowMilliseconds()) {}

int64_t UseStatsManager::NowMilliseconds() {
    // Taking off EPOCH_TICKS moves zero to 1970; the integer division drops any part of a
    // millisecond.
    return (engine::Clock::UtcNowTicks() - engine::Clock::EPOCH_TICKS) / (engine::Clock::TICKS_PER_SECOND / 1000);
}

// Looked up on each call, so a core that appears in the hub later takes over from the store given
// to Initialise.
SaveData::SaveDataManager* UseStatsManager::Store() const {
    if (ServiceHub::HasCore()) return ServiceHub::Core().GetSaveDataManager();
    return m_saveDataManager;
}

int32_t UseStatsManager::Int(const char* key) const {
    auto* store = Store();
    return store ? store->GetInt(key, 0) : 0;
}
int64_t UseStatsManager::Long(const char* key) const {
    auto* store = Store();
    return store ? store->GetLong(key, 0) : 0;
}
std::string UseStatsManager::String(const char* key) const {
    auto* store = Store();
    return store ? store->GetString(key, "") : std::string();
}
void UseStatsManager::SetInt(const char* key, int32_t value) {
    if (auto* store = Store()) store->SetInt(key, value);
}
void UseStatsManager::SetLong(const char* key, int64_t value) {
    if (auto* store = Store()) store->SetLong(key, value);
}
void UseStatsManager::SetString(const char* key, const std::string& value) {
    if (auto* store = Store()) store->SetString(key, value);
}

void UseStatsManager::Initialise(SaveData::SaveDataManager* saveDataManager) {
    m_saveDataManager = saveDataManager;
    if (!saveDataManager) return;
    SaveData::SaveDataManager& store = *saveDataManager;
    // 0 stands for never stored, so the install time is written once and later boots leave it
    // alone.
    if (store.GetLong(KEY_INSTALL_TIME, 0) == 0) store.SetLong(KEY_INSTALL_TIME, NowMilliseconds());
    store.SetInt(KEY_BOOT_COUNT, store.GetInt(KEY_BOOT_COUNT, 0) + 1);
    store.SetInt(KEY_BOOT_COUNT_THIS_VERSION, store.GetInt(KEY_BOOT_COUNT_THIS_VERSION, 0) + 1);
    std::string seenVersion = store.GetString(KEY_CURRENT_INSTALL_VERSION, "");
    if (seenVersion != m_applicationVersion) {
        // A first install is no version change: its boot is the version's first.
        if (!seenVersion.empty()) {
            store.SetInt(KEY_SESSION_COUNT_THIS_VERSION, 0);
            // The increment above has already run, so the boot that changes the version leaves
            // this count at 0: 7 stored boots become 8, then 0.
            store.SetInt(KEY_BOOT_COUNT_THIS_VERSION, 0);
        }
        store.SetString(KEY_CURRENT_INSTALL_VERSION, m_applicationVersion);
    }
    if (store.GetString(KEY_ORIGINAL_INSTALL_VERSION, "").empty())
        store.SetString(KEY_ORIGINAL_INSTALL_VERSION, m_applicationVersion);
}

void UseStatsManager::DoOnApplicationPause(bool paused) {
    if (paused) {
        SetLong(KEY_SESSION_FINISHED_TIME_STAMP, NowMilliseconds());
        // The stored total takes in the session up to now: 60,000 ms banked and 5,000 ms running
        // store 65,000. The resume then moves the session start, so that the banked part is not
        // added again.
        SetLong(KEY_ACCUMULATIVE_SESSION_TIME, GetAccumulativeSessionTime());
        return;
    }
    SetInt(KEY_SESSION_COUNT, Int(KEY_SESSION_COUNT) + 1);
    SetInt(KEY_SESSION_COUNT_THIS_VERSION, Int(KEY_SESSION_COUNT_THIS_VERSION) + 1);
    m_sessionStartTime = NowMilliseconds();
}

void UseStatsManager::RecordANewPlay() {
    ++m_gamesPlayedThisBoot;
    SetInt(KEY_TOTAL_NUMBER_OF_PLAYS, Int(KEY_TOTAL_NUMBER_OF_PLAYS) + 1);
    // Sent after the counts are updated, so a listener that asks for them sees the new play.
    CoreEvents::SendNewPlayRecordedEvent();
}

int32_t UseStatsManager::GetNumberOfBoots() const { return Int(KEY_BOOT_COUNT); }
int32_t UseStatsManager::GetNumberOfBootsThisVersion() const { return Int(KEY_BOOT_COUNT_THIS_VERSION); }
int32_t UseStatsManager::GetNumberOfSessions() const { return Int(KEY_SESSION_COUNT); }
int32_t UseStatsManager::GetNumberOfSessionsThisVersion() const { return Int(KEY_SESSION_COUNT_THIS_VERSION); }
int64_t UseStatsManager::GetLastSessionFinishedTimeStamp() const { return Long(KEY_SESSION_FINISHED_TIME_STAMP); }
int64_t UseStatsManager::GetInstallTime() const { return Long(KEY_INSTALL_TIME); }
int64_t UseStatsManager::GetTimeSinceInstallTime() const { return NowMilliseconds() - GetInstallTime(); }
int64_t UseStatsManager::GetTimeSinceSessionStartTime() const { return NowMilliseconds() - m_sessionStartTime; }

int64_t UseStatsManager::GetAccumulativeSessionTime() const {
    return Long(KEY_ACCUMULATIVE_SESSION_TIME) + NowMilliseconds() - m_sessionStartTime;
}
int64_t UseStatsManager::GetAccumulativeSessionTimeSeconds() const { return GetAccumulativeSessionTime() / 1000; }

bool UseStatsManager::GetHasBeenUpdated() const { return m_applicationVersion != String(KEY_ORIGINAL_INSTALL_VERSION); }

// The instant of the install as a time point, not the span since it.
std::chrono::system_clock::time_point UseStatsManager::DateTimeSinceInstall() const {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(GetInstallTime()));
}

int32_t UseStatsManager::NumberOfDaysSinceInstall() const {
    return static_cast<int32_t>((LocalWallMilliseconds(NowMilliseconds()) - GetInstallTime()) / MS_PER_DAY);
}

int32_t UseStatsManager::NumberOfDaysSinceInstallIgnoringTime() const {
    // Compares day numbers rather than elapsed hours: on a UTC clock, an install at 23:00 read at
    // 01:00 gives 1 after two hours.
    int64_t today = FloorDiv(LocalWallMilliseconds(NowMilliseconds()), MS_PER_DAY);
    int64_t installDay = FloorDiv(GetInstallTime(), MS_PER_DAY);
    return static_cast<int32_t>(today - installDay);
}

int32_t UseStatsManager::GetTotalNumberOfPlays() const { return Int(KEY_TOTAL_NUMBER_OF_PLAYS); }
int32_t UseStatsManager::GetInterstitialsWatched() const { return Int(KEY_INTERSTITIALS_WATCHED); }

}  // namespace OVCore::Stats
