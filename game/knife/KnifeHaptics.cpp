/*
 * Turns game events into haptic pulses: each subscribed handler picks one of the configured pulse
 * types and passes it to Pulse. OnDestroy takes back the same four subscriptions OnCreate makes,
 * so the two lists must stay in step.
 */
#include "game/knife/KnifeHaptics.h"

#include "framework/haptics/HapticsAccess.h"
#include "game/flow/GameplayEvents.h"

void KnifeHaptics::OnCreate() {
    GameplayEvents::GameStateChangedEvent.Add(this, &KnifeHaptics::Gameplay_State);
    KnifeFeelEvents::ObjectCutEvent.Add(this, &KnifeHaptics::Feel_ObjectCut);
    KnifeFeelEvents::KnifeStabbedEvent.Add(this, &KnifeHaptics::Feel_KnifeStabbed);
    KnifeFeelEvents::BladeSnappedEvent.Add(this, &KnifeHaptics::Feel_BladeSnapped);
}

void KnifeHaptics::OnDestroy() {
    GameplayEvents::GameStateChangedEvent.Remove(this, &KnifeHaptics::Gameplay_State);
    KnifeFeelEvents::ObjectCutEvent.Remove(this, &KnifeHaptics::Feel_ObjectCut);
    KnifeFeelEvents::KnifeStabbedEvent.Remove(this, &KnifeHaptics::Feel_KnifeStabbed);
    KnifeFeelEvents::BladeSnappedEvent.Remove(this, &KnifeHaptics::Feel_BladeSnapped);
}

// Without a haptics service the pulse is dropped, so the handlers need no check of their own.
void KnifeHaptics::Pulse(HapticType type) {
    if (OVCore::ServiceHub::HasHaptics()) OVCore::ServiceHub::Haptics().Trigger(type);
}

void KnifeHaptics::Gameplay_State(GameStates state) {
    if (state == GameStates::FINISHED) Pulse(m_win);
}

void KnifeHaptics::Feel_ObjectCut(const ObjectCut& cut) { Pulse(cut.paper ? m_paperCut : m_blockCut); }
void KnifeHaptics::Feel_KnifeStabbed(glm::vec3) { Pulse(m_stab); }
void KnifeHaptics::Feel_BladeSnapped() { Pulse(m_burn); }
