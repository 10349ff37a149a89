/*
 * Plays a key slot's animations and settles the awarded one. The pending callback in m_rewarded is
 * the shared state: using the cell or starting another animation pays it out through FinishReward
 * first, while destruction drops it uncalled.
 */
#include "framework/ui/PrizeBoxKeyCell.h"

#include "engine/core/SceneObject.h"
#include "framework/audio/AudioAccess.h"
#include "framework/core/ServiceHub.h"

namespace OVGameplay {

void PrizeBoxKeyCell::ShowKey() { Owner().SetActive(true); }

void PrizeBoxKeyCell::UseKey() {
    FinishReward();
    Owner().SetActive(false);
}

void PrizeBoxKeyCell::OnDestroy() { m_rewarded = nullptr; }

bool PrizeBoxKeyCell::CanPlay(const std::string& state) const {
    OVCore::UI::UIAnimator* anim = m_anim.Get();
    // UIAnimator::PlayAnimation returns without calling its callback in these cases, so they are
    // checked beforehand.
    if (!anim || !anim->GetAnimator() || !anim->GetAnimator()->Enabled()) return false;
    const engine::SceneObject& o = anim->Owner();
    return o.ActiveSelf() && o.ActiveInHierarchy() && anim->HasAnimationStateWithName(state);
}

void PrizeBoxKeyCell::Play(const std::string& state) {
    // A new animation would drop the awarded one's callback uncalled.
    FinishReward();
    if (CanPlay(state)) m_anim->PlayAnimation(state);
}

void PrizeBoxKeyCell::PlayRewardedAnim(Callback callback) {
    FinishReward();
    // An empty callback becomes a no-op, since FinishReward takes an empty m_rewarded as nothing
    // pending and would skip the sound.
    m_rewarded = callback ? std::move(callback) : [] {};
    if (!CanPlay(ANIM_PRIZECHEST_KEYAWARDED)) {
        FinishReward();
        return;
    }
    engine::Ref<PrizeBoxKeyCell> self(this);
    m_anim->PlayAnimation(ANIM_PRIZECHEST_KEYAWARDED, [self] {
        if (PrizeBoxKeyCell* cell = self.Get()) cell->FinishReward();
    });
}

void PrizeBoxKeyCell::FinishReward() {
    if (!m_rewarded) return;
    // Emptied before the call, so the callback can start a new award without it being wiped here.
    Callback callback = std::move(m_rewarded);
    m_rewarded = nullptr;
    if (OVCore::ServiceHub::HasAudio())
        if (OVAudio::AudioSoundList* sounds = OVCore::ServiceHub::Audio().AudioSoundList())
            OVCore::ServiceHub::Audio().PlayOneShotSFX(sounds->PrizeBoxKeyUnlocked, 1.f, 2, 1.f);
    callback();
}

}  // namespace OVGameplay
