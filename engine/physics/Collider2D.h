#pragma once
// Flat colliders for 2D play (the x/y plane of their objects). They follow their transforms: each
// fixed step the 2D world places them at the object's world x, y and its rotation about z, scaled by
// the object's x/y scale. The 2D world detects overlaps only (nothing is pushed or simulated):
// when a pair starts overlapping and either side is a trigger, both sides' components get
// OnTriggerEnter2D once. Two solid colliders report nothing.
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace engine {

class Physics2DWorld;

namespace detail {
struct Collider2DState;
}

class Collider2D : public Component {
public:
    Collider2D();
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger) { m_isTrigger = trigger; }
    // Offset of the shape from the object's origin, in the object's local (scaled) units.
    const glm::vec2& Offset() const { return m_offset; }
    void SetOffset(const glm::vec2& offset);
    // Unique for the run of the program; contact pairs are keyed by it.
    uint64_t Id() const { return m_id; }

    void OnEnable() override;
    void OnDisable() override;

    enum class Shape { Box, Circle };
    virtual Shape Kind() const = 0;

protected:
    void MarkShapeChanged();

private:
    friend class Physics2DWorld;
    bool m_isTrigger = false;
    glm::vec2 m_offset{0.f};
    uint64_t m_id;
    Physics2DWorld* m_world = nullptr;
    detail::Fresh<detail::Collider2DState> m_state;
};

class BoxCollider2D : public Collider2D {
public:
    const glm::vec2& Size() const { return m_size; }
    void SetSize(const glm::vec2& size);
    Shape Kind() const override { return Shape::Box; }

private:
    glm::vec2 m_size{1.f};
};

class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    Shape Kind() const override { return Shape::Circle; }

private:
    float m_radius = 0.5f;
};

}  // namespace engine
