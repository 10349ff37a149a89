/*
 * Fills the framework's sound slots with the game's own synthesised clips, a volume beside each,
 * and hands the finished list to the audio interface added to a scene object.
 */
#include "content/audio/AudioContent.h"

#include "content/audio/Sounds.h"

namespace content {

std::shared_ptr<OVAudio::AudioSoundList> BuildAudioSoundList() {
    auto list = std::make_shared<OVAudio::AudioSoundList>();
    // Get caches one clip per name, so slots that name the same sound share it and differ only in
    // volume. A name missing from the table logs an error and leaves the slot's clip null.
    auto ref = [](const char* name, float volume) { return OVAudio::AudioClipReference{Sounds::Get(name), volume}; };
    list->Example = ref("click", 1.f);
    list->ButtonPositive = ref("confirm", 0.9f);
    list->ButtonNegative = ref("cancel", 0.9f);
    list->AutoButton = ref("click", 0.7f);
    list->UpgradeButton = ref("upgrade", 0.9f);
    list->Talk = ref("click", 0.35f);
    list->NewRecord = ref("record", 1.f);
    list->PrizeBoxCoins = ref("upgrade", 0.8f);
    list->PrizeBoxTopReward = ref("record", 1.f);
    list->PrizeBoxKeyUnlocked = ref("confirm", 1.f);
    list->ProgressRewardTargetHit = ref("thud", 0.8f);
    list->MusicMain = ref("music_play", 0.6f);
    list->MusicMenu = ref("music_menu", 0.5f);
    return list;
}

OVAudio::Interface::AudioInterface* AddAudioInterface(engine::SceneObject& host) {
    return OVAudio::AddDefaultAudioInterface(host, BuildAudioSoundList());
}

}  // namespace content
