#pragma once
// Placement helpers for finding free spots among spawned objects.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

class CollisionHelper {
public:
    // True when `target` overlaps one of the objects closer than `distance` (or has no collider).
    static bool DoesIntersectWithOtherSpawnedObjects(engine::SceneObject* target,
                                                     const std::vector<engine::SceneObject*>& objectsToCheck,
                                                     float distance);
};

class ColliderExtension {
public:
    static glm::vec3 RandomPointInSphere(const engine::SphereCollider& col);
    static glm::vec3 RandomPointInBounds(const engine::Bounds& bounds);
};
