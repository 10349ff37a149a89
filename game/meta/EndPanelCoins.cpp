/*
 * Writes the level's payout on the end panel at creation, then has ProgressionLoop settle the
 * level on the first update and plays the coins sound only if that call paid something.
 */
#include "game/meta/EndPanelCoins.h"

#include "framework/audio/AudioAccess.h"
#include "framework/core/ServiceHub.h"
#include "game/meta/ProgressionLoop.h"

void EndPanelCoins::OnCreate() {
    ProgressionLoop* loop = ProgressionLoop::InstanceIfExists();
    // A settled level shows the recorded amount instead of a fresh calculation; without a loop the
    // line is blank.
    if (engine::ui::Text* t = m_amount.Get())
        t->SetText(loop ? "+" + std::to_string(loop->Settled() ? loop->LastLevelCoins() : loop->LevelCoins(m_complete)) : "");
}

void EndPanelCoins::OnUpdate() {
    if (m_paid) return;
    m_paid = true;
    ProgressionLoop* loop = ProgressionLoop::InstanceIfExists();
    if (!loop || loop->SettleLevel(m_complete) <= 0) return;
    if (OVCore::ServiceHub::HasAudio())
        if (OVAudio::AudioSoundList* sounds = OVCore::ServiceHub::Audio().AudioSoundList())
            OVCore::ServiceHub::Audio().PlaySFX(sounds->PrizeBoxCoins, 0, true, false, nullptr, 2, 1.f);
}
