#pragma once
// Use statistics: boots, sessions and plays, install time, foreground time and versions, kept in the
// bucket "BUCKET_USE_STATS". Times are UTC milliseconds since the Unix epoch (engine::Clock, so tests
// can move them).
//
// Initialise() reads and writes through the store it is given; the pause handling and RecordANewPlay
// afterwards go through ServiceHub::Core(). Without a store the queries give their defaults and the
// writes do nothing.
#include <chrono>
#include <cstdint>
#include <string>

#include "framework/core/AppVersion.h"

namespace OVCore::SaveData {
class SaveDataManager;
}

namespace OVCore::Stats {

class UseStatsManager {
public:
    static constexpr const char* KEY_INSTALL_TIME = "stats_install_time";
    static constexpr const char* KEY_BOOT_COUNT = "stats_boot_count";
    static constexpr const char* KEY_BOOT_COUNT_THIS_VERSION = "stats_boot_count_this_version";
    static constexpr const char* KEY_SESSION_COUNT = "stats_session_count";
    static constexpr const char* KEY_SESSION_COUNT_THIS_VERSION = "stats_session_count_this_version";
    static constexpr const char* KEY_SESSION_FINISHED_TIME_STAMP = "stats_session_finished_time_stamp";
    static constexpr const char* KEY_ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
    static constexpr const char* KEY_TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
    static constexpr const char* KEY_CURRENT_INSTALL_VERSION = "current_install_version";
    static constexpr const char* KEY_ORIGINAL_INSTALL_VERSION = "original_install_version";
    static constexpr const char* KEY_INTERSTITIALS_WATCHED = "interstitials_watched";

    // The session starts now. applicationVersion is the framework's version unless a test says otherwise.
    explicit UseStatsManager(std::string applicationVersion = APPLICATION_VERSION);

    void Initialise(SaveData::SaveDataManager* saveDataManager);
    void DoOnApplicationPause(bool paused);
    void RecordANewPlay();

    int32_t GetNumberOfBoots() const;
    int32_t GetNumberOfBootsThisVersion() const;
    int32_t GetNumberOfSessions() const;
    int32_t GetNumberOfSessionsThisVersion() const;
    int64_t GetSessionStartTime() const { return m_sessionStartTime; }
    int64_t GetLastSessionFinishedTimeStamp() const;
    int64_t GetInstallTime() const;
    int64_t GetTimeSinceInstallTime() const;
    int64_t GetTimeSinceSessionStartTime() const;
    int64_t GetAccumulativeSessionTime() const;
    int64_t GetAccumulativeSessionTimeSeconds() const;
    bool GetHasBeenUpdated() const;
    int32_t NumberOfDaysSinceInstall() const;
    int32_t NumberOfDaysSinceInstallIgnoringTime() const;
    std::chrono::system_clock::time_point DateTimeSinceInstall() const;
    int32_t GetTotalNumberOfPlays() const;
    int32_t GetNumberOfPlaysThisBoot() const { return m_gamesPlayedThisBoot; }
    int32_t GetInterstitialsWatched() const;

    static int64_t NowMilliseconds();

private:
    // The store for reads and writes: the one given to Initialise, else the hub's.
    SaveData::SaveDataManager* Store() const;
    int32_t Int(const char* key) const;
    int64_t Long(const char* key) const;
    std::string String(const char* key) const;
    void SetInt(const char* key, int32_t value);
    void SetLong(const char* key, int64_t value);
    void SetString(const char* key, const std::string& value);

    std::string m_applicationVersion;
    SaveData::SaveDataManager* m_saveDataManager = nullptr;
    int64_t m_sessionStartTime = 0;
    int32_t m_gamesPlayedThisBoot = 0;
};

}  // namespace OVCore::Stats
