#pragma once
// One key slot of a prize-box screen, with its four animations.
//
// The awarded animation ends with the key sound and the caller's callback. When the animation
// cannot play (the cell is hidden, the state is missing) or the cell is used before it ends, the
// sound and the callback come at once, so a prize-box flow never waits for ever.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/ui/UIAnimator.h"

namespace OVGameplay {

class PrizeBoxKeyCell : public engine::Component {
public:
    using Callback = std::function<void()>;

    static inline const std::string ANIM_PRIZECHEST_KEYIDLE = "PrizeChest-KeyIdle";
    static inline const std::string ANIM_PRIZECHEST_KEYAWARDED = "PrizeChest-KeyAwarded";
    static inline const std::string ANIM_PRIZECHEST_KEYLOCKED = "PrizeChest-KeyLocked";
    static inline const std::string ANIM_PRIZECHEST_KEYUNLOCKED = "PrizeChest-KeyUnlocked";

    engine::Ref<OVCore::UI::UIAnimator> m_anim;

    void ShowKey();
    void UseKey();
    void PlayLockedAnim() { Play(ANIM_PRIZECHEST_KEYLOCKED); }
    void PlayUnlockedAnim() { Play(ANIM_PRIZECHEST_KEYUNLOCKED); }
    void PlayRewardedAnim(Callback callback);
    bool IsRewardPending() const { return static_cast<bool>(m_rewarded); }

    void OnDestroy() override;

private:
    bool CanPlay(const std::string& state) const;
    void Play(const std::string& state);
    void FinishReward();

    Callback m_rewarded;  // the callback of a running awarded animation
};

}  // namespace OVGameplay
