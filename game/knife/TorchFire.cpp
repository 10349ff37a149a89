/*
 * Drives the torch's particle systems and haze from the painter's on/off state and the torch's
 * heat, read anew each frame. One flicker value is shared by flame, core, licks and sparks, so
 * they pulse together. The flame is shaped first, then the contact point is found and the
 * remaining effects are placed there. Emission at the blade is turned off by a rate of zero, not
 * by stopping a system, so particles already in the air live out their time.
 */
#include "game/knife/TorchFire.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

float TorchFire::Flicker(float time) { return 1.f + 0.06f * std::sin(time * 41.f) + 0.04f * std::sin(time * 67.f + 1.3f); }

void TorchFire::OnUpdate() {
    m_time += engine::Time::DeltaTime();
    const bool firing = m_painter && m_painter->Enabled();
    const float heat = m_torch ? std::clamp(m_torch->m_colourLerp, 0.f, 1.f) : 0.f;
    const float flicker = Flicker(m_time);

    if (engine::ParticleSystem* flame = m_flame.Get()) {
        const float life = (flame->m_lifetime.x + flame->m_lifetime.y) * 0.5f;
        const float length = (firing ? glm::mix(m_coolLength, m_hotLength, heat) : m_pilotLength) * flicker;
        // Length is set through speed: a particle should cover it in its mean life. At heat 0.5
        // the default length is 0.185, so a mean life of 0.2 s needs a speed of 0.925. The floor
        // avoids dividing by zero.
        const float speed = length / std::max(life, 1e-3f);
        flame->m_startSpeed = {speed * 0.85f, speed * 1.15f};
        flame->m_startColor = firing ? glm::mix(m_coolTint, m_hotTint, heat) : m_pilotTint;
        flame->m_startSize = firing ? glm::vec2(0.05f, 0.07f) * (1.f + 0.4f * heat) : glm::vec2(0.016f, 0.022f);
        flame->m_rateOverTime = (firing ? 240.f : 90.f) * flicker;
        if (!flame->IsEmitting()) flame->Play();
        if (engine::ParticleSystem* core = m_core.Get()) {
            const float coreLife = (core->m_lifetime.x + core->m_lifetime.y) * 0.5f;
            const float coreSpeed = length * m_coreShare / std::max(coreLife, 1e-3f);
            core->m_startSpeed = {coreSpeed * 0.9f, coreSpeed * 1.1f};
            core->m_startSize = firing ? glm::vec2(0.022f, 0.03f) : glm::vec2(0.012f, 0.016f);
            core->m_rateOverTime = (firing ? 260.f : 80.f) * flicker;
            if (!core->IsEmitting()) core->Play();
        }
    }

    // Where the flame meets the blade: the painter's last hit, else straight ahead at its reach.
    glm::vec3 contact = GetTransform().Position() + GetTransform().Forward() * m_reach;
    // With a painter that reports no hit the flame still burns, but licks, sparks and smoke stop
    // emitting.
    bool touching = firing;
    if (engine::HitBetweenPainter* painter = m_painter.Get()) {
        if (painter->LastHit()) contact = *painter->LastHit();
        else touching = false;
    }
    // Pulled back a little towards the torch, so particles start in front of the surface and not
    // in it.
    for (engine::ParticleSystem* ps : {m_lick.Get(), m_sparks.Get(), m_smoke.Get()})
        if (ps) ps->GetTransform().SetPosition(contact - GetTransform().Forward() * 0.004f);
    if (engine::HeatHaze* haze = m_haze.Get()) {
        haze->GetTransform().SetPosition(contact);
        haze->m_strength = firing ? 0.6f + 0.4f * heat : 0.f;
    }
    if (engine::ParticleSystem* lick = m_lick.Get()) {
        lick->m_rateOverTime = touching ? (90.f + 90.f * heat) * flicker : 0.f;
        lick->m_startColor = glm::mix(m_coolTint, m_hotTint, heat);
        if (!lick->IsEmitting()) lick->Play();
    }
    if (engine::ParticleSystem* sparks = m_sparks.Get()) {
        sparks->m_rateOverTime = touching ? (25.f + 70.f * heat) * flicker : 0.f;
        if (!sparks->IsEmitting()) sparks->Play();
    }
    if (engine::ParticleSystem* smoke = m_smoke.Get()) {
        // Rescales the heat above the burning point to 0..1: with m_burnHeat 0.75, heat 0.875
        // gives 0.5 and a rate of 19. The heat test below is still needed, as a clamped 0 would
        // emit 8.
        const float burning = std::clamp((heat - m_burnHeat) / std::max(1e-3f, 1.f - m_burnHeat), 0.f, 1.f);
        smoke->m_rateOverTime = touching && heat >= m_burnHeat ? 8.f + 22.f * burning : 0.f;
        if (!smoke->IsEmitting()) smoke->Play();
    }
}
