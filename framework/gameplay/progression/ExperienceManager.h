#pragma once
// The entry point that gives XP: forwards to the Experience on its own object, raises the level-up
// before the progress change, and keeps level and XP in the save store when asked to.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"
#include "framework/gameplay/progression/Experience.h"

namespace OVGameplay {

class ExperienceManager : public engine::SceneSingleton<ExperienceManager> {
public:
    using FloatDelegate = engine::Event<float>;
    using LevelUpDelegate = engine::Event<int32_t, int32_t>;

    static constexpr const char* KEY_LEVEL = "current_level";
    static constexpr const char* KEY_XP = "current_xp";

    // Normalised progress in the current level, after each gift of XP.
    static inline FloatDelegate XPChanged;
    // The new level and its reward.
    static inline LevelUpDelegate LevelUp;

    bool m_saveBetweenBoots = false;

    int32_t Level() const { return m_xp ? m_xp->Level() : 0; }
    int32_t CurrentXP() const { return m_xp ? m_xp->CurrentXP() : 0; }
    int32_t MaxLevel() const { return m_xp ? m_xp->MaxLevel() : 0; }
    float CurrentXPNormalized() const { return m_xp ? m_xp->CurrentXPNormalized() : 0.f; }
    Experience* GetExperience() const { return m_xp; }

    void GiveXP(int32_t xp);

    static void SendXPChangedEvent(float normalizedValue) { XPChanged.Invoke(normalizedValue); }
    static void SendLevelUpEvent(int32_t newValue, int32_t reward) { LevelUp.Invoke(newValue, reward); }

protected:
    // Without an Experience on the object one is added (with no table), so XP is never lost.
    void Init() override;

private:
    Experience* m_xp = nullptr;
};

}  // namespace OVGameplay
