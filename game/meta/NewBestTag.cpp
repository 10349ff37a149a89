/*
 * Compares the share of the track just travelled with the record stored for the current level, and
 * shows the tag with its sound when the share is higher.
 */
#include "game/meta/NewBestTag.h"

#include <string>

#include "framework/audio/AudioAccess.h"
#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "game/knife/KnifeReport.h"

void NewBestTag::OnCreate() {
    float record = 0.f;
    // Without the core services the record stays 0, so any share above 0 counts as a best.
    if (OVCore::ServiceHub::HasCore())
        record = Orvane::GetFloat(BucketKnifeRecords::KEY_BEST_TRACK_SHARE, 0.f,
                                  std::to_string(OVGameplay::GameProgressManager::CurrentLevel()));
    // A completed level counts as the whole track: 1 beats a stored 0.8 but not a stored 1.
    const float share = m_complete ? 1.f : KnifeReport::Read(GetRuntime()).travelled;
    m_shown = IsNewBest(share, record);
    if (engine::SceneObject* tag = m_tag.Get()) tag->SetActive(m_shown);
    if (m_shown && OVCore::ServiceHub::HasAudio())
        if (OVAudio::AudioSoundList* sounds = OVCore::ServiceHub::Audio().AudioSoundList())
            OVCore::ServiceHub::Audio().PlaySFX(sounds->NewRecord, 0, true, false, nullptr, 2, 1.f);
}
