/*
 * Supplies the ordered key names of each save-data bucket class that the header declares. All the
 * methods follow one pattern: a function-local static vector is filled on the first call and
 * handed out by const reference, so later calls allocate nothing and callers share one unchanging
 * list. They use no state of the object, so two instances of the same bucket class return the very
 * same vector.
 */
#include "framework/core/Buckets.h"

namespace OVCore::SaveData {

const std::vector<std::string>& BucketDevice::Keys() const {
    // The vector must be static because a reference to it leaves the function. C++ runs the
    // initialiser once, even when several threads make the first call together.
    static const std::vector<std::string> keys = {"vendor_id"};
    return keys;
}

const std::vector<std::string>& BucketUseStats::Keys() const {
    static const std::vector<std::string> keys = {
        "stats_session_count",
        "stats_boot_count",
        "stats_install_time",
        "stats_session_count_this_version",
        "stats_boot_count_this_version",
        "stats_session_finished_time_stamp",
        "accumulative_session_time",
        "total_number_of_plays",
        "interstitials_watched",
        "current_install_version",
        "original_install_version",
    };
    return keys;
}

const std::vector<std::string>& BucketDebug::Keys() const {
    static const std::vector<std::string> keys = {"debugger_settings"};
    return keys;
}

const std::vector<std::string>& BucketAudio::Keys() const {
    static const std::vector<std::string> keys = {"MUSIC_ENABLED", "SFX_ENABLED"};
    return keys;
}

const std::vector<std::string>& BucketHaptic::Keys() const {
    static const std::vector<std::string> keys = {"haptic_enabled"};
    return keys;
}

const std::vector<std::string>& BucketGameplaySubmodule::Keys() const {
    // The order of the entries is part of the result: inserting or moving a name changes the
    // positions seen by a caller that walks the list.
    static const std::vector<std::string> keys = {
        "simple_bank_money",
        "best_score",
        "current_xp",
        "current_level",
        "progress_manager_level",
        "progress_manager_stage",
        "upgrade_manager_upgrade",
        "while_away_time_stamp",
        "upgrade_purchased",
        "upgrade_unafford_cost",
        "unlocked_items",
        "skipped_items",
        "current_cosmetic",
        "prize_box_keys",
        "prize_box_current_index",
        "progress_reward_current_progress",
        "seen_cosmetics",
        "double_button_ignore_count",
        "visits_to_prize_box_screen",
        "cosmetic_unlock_index",
        "visits_to_prize_box_screen_no_cosmetic",
        "upgrade_afford_cost",
        "upgrade_decay",
    };
    return keys;
}

// The game's own bucket; nothing reads or writes its one key.
const std::vector<std::string>& BucketGameplay::Keys() const {
    static const std::vector<std::string> keys = {"sample_ley"};
    return keys;
}

}  // namespace OVCore::SaveData
