#pragma once
#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/SkyGradient.h"
#include "game/flow/GameplayEvents.h"

// Maps 0-255 channels to 0-1 with full opacity; 51 becomes 0.2.
inline glm::vec4 SkyRgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1.f}; }

// The day turns to sunset while the knife runs, and back to day for the next level's heating.
class SunsetSky : public engine::Component {
public:
    // One end of the blend: the sky's three colours and the sun's.
    struct Palette {
        glm::vec4 top, horizon, bottom;
        glm::vec3 sun;
    };
    Palette m_day{SkyRgb(92, 148, 222), SkyRgb(255, 206, 160), SkyRgb(120, 110, 120), {1.f, 0.93f, 0.82f}};
    Palette m_sunset{SkyRgb(86, 72, 150), SkyRgb(255, 140, 90), SkyRgb(110, 80, 96), {1.f, 0.72f, 0.5f}};
    engine::Ref<engine::SkyGradient> m_sky;
    engine::Ref<engine::Light> m_sun;
    std::string m_world;   // the name of the world the palettes are for; empty: the default
    float m_blend = 0.f;   // 0 day, 1 sunset
    float m_target = 0.f;

    void OnCreate() override { GameplayEvents::GameStateChangedEvent.Add(this, &SunsetSky::Gameplay_GameStateChangedEvent); }
    void OnDestroy() override { GameplayEvents::GameStateChangedEvent.Remove(this, &SunsetSky::Gameplay_GameStateChangedEvent); }
    void Gameplay_GameStateChangedEvent(GameStates state) {
        m_target = state == GameStates::SUNSET || state == GameStates::FINISHED ? 1.f : 0.f;
        if (state == GameStates::INTRO) m_blend = 0.f;
    }
    void OnUpdate() override {
        float step = engine::Time::DeltaTime() / 1.5f;
        m_blend = m_blend < m_target ? std::min(m_target, m_blend + step) : std::max(m_target, m_blend - step);
        auto* sky = m_sky.Get();
        if (!sky) return;
        sky->m_topColor = glm::mix(m_day.top, m_sunset.top, m_blend);
        sky->m_horizonColor = glm::mix(m_day.horizon, m_sunset.horizon, m_blend);
        sky->m_bottomColor = glm::mix(m_day.bottom, m_sunset.bottom, m_blend);
        if (auto* sun = m_sun.Get()) sun->m_color = glm::mix(m_day.sun, m_sunset.sun, m_blend);
    }
};
