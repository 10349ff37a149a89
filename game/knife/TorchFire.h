#pragma once
// The torch's fire, made of particles: a roaring cone of additive flame while the painter is on, whose
// length and colour follow the heat (bluish and short when cool, long and orange-white when hot) and
// which flickers; sparks where it meets the blade; smoke rising from the blade once the heat is high
// enough to burn it; the air above the flame shimmers while it fires. Off the trigger only a small blue
// pilot flame burns.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/paint/Painter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/HeatHaze.h"
#include "game/knife/BlowTorchController.h"

class TorchFire : public engine::Component {
public:
    engine::Ref<BlowTorchController> m_torch;
    engine::Ref<engine::HitBetweenPainter> m_painter;
    engine::Ref<engine::ParticleSystem> m_flame;   // on the nozzle, emitting along its +z
    engine::Ref<engine::ParticleSystem> m_core;    // optional: the blue inner cone, a share of the flame's length
    engine::Ref<engine::ParticleSystem> m_lick;    // moved to where the flame meets the blade
    engine::Ref<engine::ParticleSystem> m_sparks;  // likewise
    engine::Ref<engine::ParticleSystem> m_smoke;   // likewise
    engine::Ref<engine::HeatHaze> m_haze;          // likewise: rising from where the flame meets the blade
    float m_coolLength = 0.13f;  // flame length at heat 0, world units
    float m_hotLength = 0.24f;   // at heat 1
    float m_pilotLength = 0.035f;
    float m_burnHeat = 0.75f;    // from this heat on the blade smokes
    float m_reach = 0.16f;       // where the flame meets the blade when the painter reports no hit
    glm::vec4 m_coolTint{0.55f, 0.7f, 1.f, 1.f};
    glm::vec4 m_hotTint{1.f, 0.88f, 0.62f, 1.f};
    glm::vec4 m_pilotTint{0.35f, 0.55f, 1.f, 0.9f};
    float m_coreShare = 0.35f;

    void OnUpdate() override;

    // 0.9 .. 1.1: two fast waves against each other, for the flame's length and rate.
    static float Flicker(float time);

private:
    float m_time = 0.f;
};
