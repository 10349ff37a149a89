#pragma once
// The sounds the game plays by role, one reference each (a configuration asset, built by content/).
#include <array>
#include <string_view>
#include <utility>

#include "framework/audio/AudioClipReference.h"

namespace OVAudio {

struct AudioSoundList {
    AudioClipReference Example;
    AudioClipReference ButtonPositive;  // confirm of popups and settings
    AudioClipReference ButtonNegative;  // cancel
    AudioClipReference AutoButton;      // the click of any pressed control
    AudioClipReference UpgradeButton;
    AudioClipReference Talk;
    AudioClipReference NewRecord;
    AudioClipReference PrizeBoxCoins;
    AudioClipReference PrizeBoxTopReward;
    AudioClipReference PrizeBoxKeyUnlocked;
    AudioClipReference ProgressRewardTargetHit;
    AudioClipReference MusicMain;
    AudioClipReference MusicMenu;

    static constexpr size_t COUNT = 13;
    // The entries in their declared order, with their names.
    std::array<std::pair<std::string_view, AudioClipReference*>, COUNT> Entries() {
        return {{{"Example", &Example},
                 {"ButtonPositive", &ButtonPositive},
                 {"ButtonNegative", &ButtonNegative},
                 {"AutoButton", &AutoButton},
                 {"UpgradeButton", &UpgradeButton},
                 {"Talk", &Talk},
                 {"NewRecord", &NewRecord},
                 {"PrizeBoxCoins", &PrizeBoxCoins},
                 {"PrizeBoxTopReward", &PrizeBoxTopReward},
                 {"PrizeBoxKeyUnlocked", &PrizeBoxKeyUnlocked},
                 {"ProgressRewardTargetHit", &ProgressRewardTargetHit},
                 {"MusicMain", &MusicMain},
                 {"MusicMenu", &MusicMenu}}};
    }
};

}  // namespace OVAudio
