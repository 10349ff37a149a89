/*
 * Tests whether a spawned object overlaps others and picks random points inside spheres and boxes.
 * The overlap test narrows by distance first and runs the costlier penetration query only on near
 * neighbours.
 */
#include "game/knife/CollisionHelper.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(engine::SceneObject* target,
                                                           const std::vector<engine::SceneObject*>& objectsToCheck,
                                                           float distance) {
    // A missing target or collider counts as overlapping, so a caller looking for a free spot does
    // not accept one that could not be tested.
    if (!target) return true;
    engine::Collider* own = target->GetComponent<engine::Collider>();
    if (!own) return true;
    const engine::Transform& t = target->GetTransform();
    for (engine::SceneObject* other : objectsToCheck) {
        if (!other || other->IsDestroyed() || other == target) continue;
        const engine::Transform& o = other->GetTransform();
        glm::vec3 d = o.Position() - t.Position();
        // Compares squares to avoid a root: with distance 2, objects whose positions are 2 or more
        // apart (square 4) are skipped. Positions are measured, not surfaces, so distance has to
        // allow for the size of the objects.
        if (glm::dot(d, d) >= distance * distance) continue;
        engine::Collider* col = other->GetComponent<engine::Collider>();
        if (!col) continue;
        if (auto* mesh = engine::ComponentCast<engine::MeshCollider>(col); mesh && !mesh->Convex()) {
            engine::Log::Warning("Overlapping will happen. " + other->Name() + " needs a convex mesh collider", other);
            // A non-convex mesh is left out of the test, so the result can be false even where it
            // overlaps.
            continue;
        }
        glm::vec3 direction;
        float depth = 0.f;
        if (engine::Physics::ComputePenetration(*own, t.Position(), t.Rotation(), *col, o.Position(), o.Rotation(),
                                                direction, depth))
            return true;
    }
    return false;
}

glm::vec3 ColliderExtension::RandomPointInSphere(const engine::SphereCollider& col) {
    const engine::Transform& t = col.GetTransform();
    // Only the local x scale is applied, which presumes a uniformly scaled object without a scaled
    // parent.
    return t.Position() + engine::Random::InsideUnitSphere() * (col.Radius() * t.LocalScale().x);
}

glm::vec3 ColliderExtension::RandomPointInBounds(const engine::Bounds& bounds) {
    glm::vec3 lo = bounds.Min(), hi = bounds.Max();
    // Braces evaluate left to right, so x, y and z are drawn in a fixed order and a given seed
    // repeats the same point.
    return {engine::Random::Range(lo.x, hi.x), engine::Random::Range(lo.y, hi.y), engine::Random::Range(lo.z, hi.z)};
}
