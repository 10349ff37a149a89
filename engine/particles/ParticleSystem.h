#pragma once
// Billboard particles: an emitter on the object's transform sends particles out along its +z inside a
// cone; each lives its lifetime, moves under gravity and drag, and takes its size and colour from
// curves over its life. Drawn by the renderer after sprites as camera-facing quads sorted far to near,
// alpha-blended systems first, then additive ones (fire, sparks), which need no order.
//
// Particles live in world space, so a moving emitter leaves a trail. Each system has its own random
// sequence (seeded), so effects never move the game's shared one and replay identically.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/image/Texture.h"
#include "engine/anim/ColorGradient.h"

namespace engine {

enum class ParticleBlend { Alpha, Additive };

struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
    float size = 1.f;      // start size; the size curve scales it over the life
    float rotation = 0.f;  // degrees about the view axis
    float spin = 0.f;      // degrees per second
    glm::vec4 color{1.f};  // start colour; the colour gradient multiplies it over the life

    float Life() const { return lifetime > 0.f ? age / lifetime : 1.f; }  // 0 born .. 1 gone
};

struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

class ParticleSystem : public Component {
public:
    // Ranges are (min, max), picked uniformly per particle.
    float m_rateOverTime = 10.f;  // particles per second while emitting
    int m_burst = 0;              // emitted at once by Play()
    float m_duration = 0.f;       // seconds of emission after Play(); 0: until Stop()
    int m_maxParticles = 256;
    glm::vec2 m_lifetime{1.f, 1.f};
    glm::vec2 m_startSpeed{1.f, 1.f};
    glm::vec2 m_startSize{0.1f, 0.1f};
    glm::vec2 m_startRotation{0.f, 0.f};
    glm::vec2 m_spin{0.f, 0.f};
    glm::vec4 m_startColor{1.f};
    float m_coneAngle = 25.f;  // degrees from +z; 180 sends them every way
    float m_radius = 0.f;      // particles start anywhere on a disc of this radius across +z
    glm::vec3 m_gravity{0.f};  // world units per second squared
    float m_drag = 0.f;        // share of the speed lost per second
    AnimationCurve m_sizeOverLife;   // over 0..1 of the life; empty: 1
    ColorGradient m_colorOverLife;   // over 0..1 of the life; empty: white
    ParticleBlend m_blend = ParticleBlend::Alpha;
    std::shared_ptr<Texture> m_texture;  // null: a soft round spot
    bool m_playOnStart = true;
    bool m_destroyWhenDone = false;  // the object goes once emission has ended and the last particle died

    void SetSeed(uint32_t seed) { m_random = seed ? seed : 1u; }
    void Play();  // starts emitting (and the burst); restarts the duration
    void Stop(bool clear = false);  // no new particles; the living ones finish unless cleared
    void Clear() { m_particles.clear(); }
    void Emit(int count);
    bool IsEmitting() const { return m_emitting; }
    bool IsAlive() const { return m_emitting || !m_particles.empty(); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    // For effects that place their particles themselves (a halo that follows a blade).
    std::vector<Particle>& MutableParticles() { return m_particles; }

    // One step of `dt` seconds: ages, moves and retires particles, then emits.
    void Simulate(float dt);

    // Two triangles a particle facing a camera at `eye` whose view axes are `right` and `up`, far ones
    // first. Appends to `vertices` and `indices`.
    void BuildQuads(const glm::vec3& eye, const glm::vec3& right, const glm::vec3& up, std::vector<ParticleVertex>& vertices,
                    std::vector<uint32_t>& indices) const;
    glm::vec4 ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    static std::shared_ptr<Texture> SoftSpot();

    void OnStart() override;
    void OnUpdate() override;

private:
    float Random01();
    float Range(glm::vec2 r) { return r.x + (r.y - r.x) * Random01(); }
    void Spawn();

    std::vector<Particle> m_particles;
    uint32_t m_random = 0x2f6b9d35u;
    bool m_emitting = false;
    float m_emitted = 0.f;  // fractional particles owed by the rate
    float m_elapsed = 0.f;
};

}  // namespace engine
