/*
 * Steps a pool of world-space particles and turns it into camera-facing quads. Each update moves
 * and retires the living particles first, then emits what the rate owes, so new ones start unmoved
 * at age zero and can take the slots just freed. Random draws come from one per-system state, so
 * the order of draws in Spawn is part of what makes a seed replay the same way. BuildQuads only
 * reads the pool and may run for several cameras between steps.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

void ParticleSystem::OnStart() {
    if (m_playOnStart) Play();
}

void ParticleSystem::OnUpdate() {
    Simulate(Time::DeltaTime());
    if (m_destroyWhenDone && !IsAlive()) GetRuntime().Destroy(&Owner());
}

// Particles still alive from an earlier run stay and count against m_maxParticles, so they can
// shorten the burst.
void ParticleSystem::Play() {
    m_emitting = true;
    m_elapsed = 0.f;
    m_emitted = 0.f;
    Emit(m_burst);
}

void ParticleSystem::Stop(bool clear) {
    m_emitting = false;
    if (clear) Clear();
}

// A xorshift step; a state of zero would stay zero for good, which is why SetSeed turns 0 into 1.
// The upper 24 bits over 2^24 fit a float exactly and give a value in [0, 1).
float ParticleSystem::Random01() {
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    return static_cast<float>(m_random >> 8) / 16777216.f;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(m_particles.size()) >= m_maxParticles) return;
    const Transform& t = GetTransform();
    // A direction inside the cone around local +z, uniform over the cap's area.
    const float cosMax = std::cos(glm::radians(std::clamp(m_coneAngle, 0.f, 180.f)));
    // Equal steps of the cosine cover equal areas of a sphere. With a 60 degree cone cosMax is
    // 0.5, so a draw of 0.5 gives 0.75, about 41 degrees from the axis.
    const float cosTheta = 1.f - Random01() * (1.f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = 2.f * std::numbers::pi_v<float> * Random01();
    const glm::vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    // The square root spreads the points evenly over the disc: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the area.
    const float r = m_radius * std::sqrt(Random01());
    const float a = 2.f * std::numbers::pi_v<float> * Random01();
    Particle p;
    p.position = t.TransformPoint(glm::vec3(r * std::cos(a), r * std::sin(a), 0.f));
    // Normalizing keeps the transform's scale out of the speed.
    p.velocity = glm::normalize(t.TransformDirection(local)) * Range(m_startSpeed);
    p.lifetime = std::max(1e-3f, Range(m_lifetime));
    p.size = Range(m_startSize);
    p.rotation = Range(m_startRotation);
    p.spin = Range(m_spin);
    p.color = m_startColor;
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.f) dt = 0.f;
    // Clamped so that a long step stops a particle instead of reversing it: drag 2 keeps 0.8 of
    // the velocity at dt 0.1 and none at dt 0.6.
    const float keep = std::max(0.f, 1.f - m_drag * dt);
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity = (p.velocity + m_gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!m_emitting) return;
    float span = dt;
    if (m_duration > 0.f) {
        // Only the part of the step inside the duration emits: with duration 1, elapsed 0.95 and
        // dt 0.1 the span is 0.05.
        span = std::min(dt, std::max(0.f, m_duration - m_elapsed));
        m_elapsed += dt;
        if (m_elapsed >= m_duration) m_emitting = false;
    }
    // The fraction carries over, so a rate of 10 at 60 steps a second yields a particle about
    // every sixth step. Particles refused by the cap are dropped, not owed.
    m_emitted += m_rateOverTime * span;
    const int count = static_cast<int>(m_emitted);
    m_emitted -= static_cast<float>(count);
    Emit(count);
}

glm::vec4 ParticleSystem::ColorAt(const Particle& p) const { return p.color * m_colorOverLife.Evaluate(p.Life()); }

float ParticleSystem::SizeAt(const Particle& p) const {
    return p.size * (m_sizeOverLife.keys.empty() ? 1.f : m_sizeOverLife.Evaluate(p.Life()));
}

void ParticleSystem::BuildQuads(const glm::vec3& eye, const glm::vec3& right, const glm::vec3& up,
                                std::vector<ParticleVertex>& vertices, std::vector<uint32_t>& indices) const {
    // The pointers hold because nothing here changes m_particles. The stable sort keeps equally
    // distant particles in pool order.
    std::vector<std::pair<float, const Particle*>> order;
    order.reserve(m_particles.size());
    for (const Particle& p : m_particles) {
        const glm::vec3 d = p.position - eye;
        order.emplace_back(glm::dot(d, d), &p);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    static constexpr glm::vec2 CORNERS[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    static constexpr glm::vec2 UVS[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    for (const auto& [distance, p] : order) {
        const float half = SizeAt(*p) * 0.5f;
        const glm::vec4 color = ColorAt(*p);
        if (half <= 0.f || color.a <= 0.f) continue;
        const float c = std::cos(glm::radians(p->rotation)), s = std::sin(glm::radians(p->rotation));
        // The quad's half axes, turned in the view plane: at 90 degrees ax becomes up and ay
        // becomes minus right.
        const glm::vec3 ax = (right * c + up * s) * half, ay = (up * c - right * s) * half;
        const auto base = static_cast<uint32_t>(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({p->position + ax * CORNERS[i].x + ay * CORNERS[i].y, UVS[i], color});
        // Indices count from the vertices already in the buffer: with 8 there, the quad is 8, 9,
        // 10 and 8, 10, 11.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

std::shared_ptr<Texture> ParticleSystem::SoftSpot() {
    static const std::shared_ptr<Texture> spot = [] {
        constexpr int N = 32;
        auto tex = std::make_shared<Texture>(N, N, Texture::Color32(255, 255, 255, 0));
        tex->m_name = "Particle soft spot";
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / N * 2.f - 1.f;
                const float dy = (static_cast<float>(y) + 0.5f) / N * 2.f - 1.f;
                // Zero from the inscribed circle outwards, so the corners are fully transparent.
                // Squared below, it gives the four middle texels an alpha of 233.
                const float fall = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                tex->SetPixel(x, y, Texture::Color32(255, 255, 255, static_cast<uint8_t>(fall * fall * 255.f + 0.5f)));
            }
        return tex;
    }();
    return spot;
}

}  // namespace engine
