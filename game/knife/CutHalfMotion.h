#pragma once
// How a cut half leaves: the moment its body is let go (the paper's throw, a block's release behind
// the blade) it gets a push away from the cut along its side's normal, a lift and a spin; paper then
// flutters, swaying and turning as it sinks, instead of dropping like a board.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameStates.h"
#include "game/knife/Sliceable.h"

class CutHalfMotion : public engine::Component {
public:
    engine::Ref<SlicedTag> m_slicedTag;
    engine::Ref<engine::Rigidbody> m_rigid;
    glm::vec3 m_cutNormal{1.f, 0.f, 0.f};  // world direction of the positive side
    float m_push = 1.5f;    // speed added away from the cut, units per second
    float m_lift = 1.f;     // upward speed added
    float m_spin = 240.f;   // degrees per second about m_spinAxis
    // World axis of the spin; its z part (rolling about the travel axis) turns each half away from
    // the cut, the other parts are the same for both halves.
    glm::vec3 m_spinAxis{0.f, 0.3f, -1.f};
    // The spin starts once the halves are apart: turning while they still touch locks them together.
    float m_spinDelay = 0.12f;
    float m_flutter = 0.f;  // sideways sway of a sinking sheet, units per second squared; 0: none
    float m_flutterHz = 2.5f;
    float m_drag = 0.f;     // the body's drag once let go (0..1: the share of speed lost per second)

    bool Launched() const { return m_launched; }

    // Off on an object that is not a cut half: the slicer's new-object step turns it on.
    void OnCreate() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    float Side() const;  // +1 positive half, -1 negative, 0 not a cut half

    bool m_launched = false;
    bool m_spun = false;
    float m_time = 0.f;  // since the launch
};

// Makes every cut land: the travelling camera shakes and game time nearly stops for a moment (a hit
// pause), long enough to see the halves part. Only while the knife is driven along the track (from
// SUNSET until it stops or finishes: the endings keep their timing); it only slows time that runs at
// its normal rate, and only restores the rate it set, so a pause screen's freeze is never undone.
class CutImpact : public engine::Component {
public:
    float m_pauseScale = 0.2f;
    float m_pauseSeconds = 0.09f;  // real seconds

    void OnCreate() override;
    void OnDestroy() override;
    bool Pausing() const { return m_pausing; }

private:
    void Feel_ObjectCut(const struct ObjectCut& cut);
    void Gameplay_State(GameStates state);
    void Gameplay_KnifeStopped();
    void EndPause();
    engine::Routine HitPause();

    bool m_pausing = false;
    bool m_travelling = false;
    engine::RoutineHandle m_pause;
};
