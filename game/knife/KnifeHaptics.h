#pragma once
// What knife play feels like in the hand: a tap for every cut (firmer for a block than for paper),
// a heavy knock as the knife strikes the target, a failure buzz when the blade burns through and a
// success pulse the moment the knife crosses the finish line. Through the haptics service, so its
// switch and the device's support decide.
#include "engine/core/Component.h"
#include "framework/haptics/HapticType.h"
#include "game/flow/GameStates.h"
#include "game/knife/KnifeFeel.h"

class KnifeHaptics : public engine::Component {
public:
    using HapticType = OVHaptics::Haptics::HapticType;

    HapticType m_paperCut = HapticType::LIGHT;
    HapticType m_blockCut = HapticType::MEDIUM;
    HapticType m_stab = HapticType::HEAVY;
    HapticType m_burn = HapticType::FAIL;
    HapticType m_win = HapticType::SUCCESS;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Gameplay_State(GameStates state);
    void Feel_ObjectCut(const ObjectCut& cut);
    void Feel_KnifeStabbed(glm::vec3 where);
    void Feel_BladeSnapped();
    static void Pulse(HapticType type);
};
