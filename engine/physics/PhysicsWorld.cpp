#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CellBroadphase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using detail::ToBt;
using detail::ToGlm;

namespace {

// A manifold point counts as touching at this separation or closer.
constexpr float TOUCH_DISTANCE = 1e-3f;

// What the pair rules need to know about one Bullet object. A static solid keeps all three
// defaults.
struct PairSide {
    Rigidbody* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
};

// The user index decides how the user pointer may be cast, so both have to be set together. For a
// standalone collider the answer comes from the state it was built with, not from the collider's
// current flags, and so holds until Sync rebuilds it.
PairSide SideOf(const btCollisionObject* o) {
    PairSide s;
    if (o->getUserIndex() == detail::OBJECT_BODY) {
        s.body = static_cast<Rigidbody*>(o->getUserPointer());
        s.dynamic = s.body && !s.body->IsKinematic();
    } else if (auto* c = static_cast<detail::ColliderState*>(o->getUserPointer())) {
        // A standalone collider is a trigger (of a body or static) or a static solid.
        s.trigger = c->builtTrigger;
        s.body = c->attached;
    }
    return s;
}

// Pairs of collision groups that never meet: a group with itself, and those the world was told of.
struct GroupsApart {
    uint32_t pairs = 0;  // bit a × COLLISION_GROUPS + b, set both ways
    static constexpr uint32_t Bit(uint32_t a, uint32_t b) { return 1u << (a * Rigidbody::COLLISION_GROUPS + b); }
    bool operator()(uint32_t a, uint32_t b) const { return a != 0 && b != 0 && (a == b || (pairs & Bit(a, b))); }
};
static_assert(Rigidbody::COLLISION_GROUPS * Rigidbody::COLLISION_GROUPS <= 32, "group pairs must fit the bits");

bool ShouldMeet(const btCollisionObject* a, const btCollisionObject* b, const GroupsApart& apart) {
    PairSide x = SideOf(a), y = SideOf(b);
    if (!x.body && !y.body) return false;
    if (x.body && x.body == y.body) return false;
    if (x.body && y.body && apart(x.body->CollisionGroup(), y.body->CollisionGroup())) return false;
    if (x.trigger || y.trigger) return true;
    return x.dynamic || y.dynamic;
}

class FilteredDispatcher : public btCollisionDispatcher {
public:
    FilteredDispatcher(btCollisionConfiguration* config, const GroupsApart& apart)
        : btCollisionDispatcher(config), m_apart(apart) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return a->isActive() || b->isActive() ? ShouldMeet(a, b, m_apart) : false;
    }

private:
    const GroupsApart& m_apart;
};

// Broadphase filter bits. Each object sits in one cell of (kind, collision group) and its mask holds
// the cells it may meet, so Bullet drops unwanted pairs in its tree walk, with no call per pair.
// Same-body pairs are left to the dispatcher.
enum Kind : int { STATIC_SOLID, STATIC_TRIGGER, KINEMATIC_SOLID, KINEMATIC_TRIGGER, DYNAMIC_SOLID, DYNAMIC_TRIGGER, KINDS };

constexpr bool HasBody(int kind) { return kind >= KINEMATIC_SOLID; }
constexpr bool IsTriggerKind(int kind) { return kind % 2 == 1; }

bool KindsMeet(int k0, uint32_t g0, int k1, uint32_t g1, const GroupsApart& apart) {
    if (!HasBody(k0) && !HasBody(k1)) return false;
    if (apart(g0, g1)) return false;
    if (IsTriggerKind(k0) || IsTriggerKind(k1)) return true;
    return k0 == DYNAMIC_SOLID || k1 == DYNAMIC_SOLID;
}

constexpr int CellOf(int kind, uint32_t group) { return kind * static_cast<int>(Rigidbody::COLLISION_GROUPS) + static_cast<int>(group); }
static_assert(KINDS * Rigidbody::COLLISION_GROUPS <= 31, "filter cells must fit Bullet's int masks");

struct FilterBits {
    int group;
    int mask;
};

FilterBits BitsFor(int kind, uint32_t group, const GroupsApart& apart) {
    if (!HasBody(kind)) group = 0;
    int mask = 0;
    for (int k = 0; k < KINDS; ++k)
        for (uint32_t g = 0; g < Rigidbody::COLLISION_GROUPS; ++g)
            if ((HasBody(k) || g == 0) && KindsMeet(kind, group, k, g, apart)) mask |= 1 << CellOf(k, g);
    return {1 << CellOf(kind, group), mask};
}

FilterBits BitsForBody(const Rigidbody& b, const GroupsApart& apart) {
    return BitsFor(b.IsKinematic() ? KINEMATIC_SOLID : DYNAMIC_SOLID, b.CollisionGroup(), apart);
}

FilterBits BitsForStandalone(bool trigger, const Rigidbody* body, const GroupsApart& apart) {
    if (!body) return BitsFor(trigger ? STATIC_TRIGGER : STATIC_SOLID, 0, apart);
    if (!trigger) return BitsFor(STATIC_SOLID, 0, apart);  // a solid on a body is in its compound; not reached
    return BitsFor(body->IsKinematic() ? KINEMATIC_TRIGGER : DYNAMIC_TRIGGER, body->CollisionGroup(), apart);
}

// The position is that of the shape, as the collider reports it, which need not be the transform's
// own; the rotation is the transform's.
glm::vec3 PoseOf(const Collider& c, glm::quat& rotation) {
    rotation = c.GetTransform().Rotation();
    return c.ShapePosition();
}

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-5f))); }
// A quaternion and its negative are the same rotation, hence the absolute value: a dot product of
// -1 counts as equal.
bool Near(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.f - 1e-7f; }

// Bullet's body frame: the object's pose moved to the body's centre of mass.
btTransform BodyFrame(const Transform& t, const detail::BodyState& bs) {
    // WriteBack undoes this shift with the negated centre, so the two have to change together.
    return ToBt(t.Position(), t.Rotation()) * btTransform(btQuaternion::getIdentity(), bs.centerOfMass);
}

// Volume-weighted centre of the shapes (each placed by `local`), as a uniform solid would have; the
// shapes' bounding boxes stand in for their volumes.
btVector3 CentreOfShapes(const std::vector<std::pair<btCollisionShape*, btTransform>>& shapes) {
    btVector3 sum(0, 0, 0);
    btScalar total = 0;
    for (const auto& [shape, local] : shapes) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        // Flat shapes (a sheet of paper) still weigh something.
        const btScalar volume = std::max<btScalar>(size.x(), 1e-3) * std::max<btScalar>(size.y(), 1e-3) *
                                std::max<btScalar>(size.z(), 1e-3);
        // The middle of the bounds is in the shape's own frame, and `local` carries it into the
        // object's. A volume of 1 at x = 0 and one of 3 at x = 4 give (0 + 12) / 4 = 3.
        sum += local(0.5 * (lo + hi)) * volume;
        total += volume;
    }
    return total > 0 ? sum / total : btVector3(0, 0, 0);
}

bool WantsWorld(const Rigidbody& b, const detail::BodyState& bs) { return !b.IsKinematic() || !bs.children.empty(); }

// The newest pose stamp of a body's object and of its colliders' objects.
uint64_t NewestStamp(const Rigidbody& b, const detail::BodyState& bs) {
    uint64_t stamp = b.GetTransform().PoseStamp();
    for (const Collider* c : bs.children) stamp = std::max(stamp, c->GetTransform().PoseStamp());
    return stamp;
}

// Kinematic bodies and standalone colliders only move when their transforms do. One that stood still
// for two steps (the second lets Bullet see its velocity fall to zero) is put to sleep, so Bullet
// neither updates its bounds nor its velocity; it still meets anything awake. A move wakes it.
void Rest(btCollisionObject& o, bool moved, int& idleSteps) {
    if (moved) {
        idleSteps = 0;
        if (o.getActivationState() != DISABLE_DEACTIVATION) o.forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    // The count stops at 2, so sleep is forced once per rest. It has to be forced: Bullet's plain
    // setActivationState is ignored while an object is in DISABLE_DEACTIVATION.
    if (idleSteps < 2 && ++idleSteps == 2) o.forceActivationState(ISLAND_SLEEPING);
}

// Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms, 4.4 MB
// touched up front; a level meets a few hundred pairs at most, and past the pool Bullet allocates
// each one on its own, so the smaller pools change nothing but the memory held.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{SmallPools()};
    GroupsApart apart;
    FilteredDispatcher dispatcher{&config, apart};
    detail::CellBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::vector<std::pair<btCollisionShape*, btTransform>> children;  // Sync's scratch
    std::vector<Rigidbody*> gainedColliders;                           // Sync's scratch
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Impl() {
        // Bounds of sleeping objects stay as they were; see Rest.
        world.setForceUpdateAllAabbs(false);
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (they should not) forget it rather than call back into it.
    for (Collider* c : m_colliders) {
        // Colliders go before bodies, because Detach takes each shape out of a compound that
        // DestroyBody then frees.
        Detach(*c);
        c->m_world = nullptr;
    }
    for (Rigidbody* b : m_bodies) {
        DestroyBody(*b);
        b->m_world = nullptr;
    }
}

// Adds the world on first use, so components can be enabled in any order without anyone setting
// physics up beforehand.
PhysicsWorld& PhysicsWorld::Get(Runtime& runtime) {
    if (auto* world = runtime.GetSystem<PhysicsWorld>()) return *world;
    return *runtime.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::Shutdown(Runtime&) {}

void PhysicsWorld::SetGroupsMeet(uint32_t a, uint32_t b, bool meet) {
    if (a >= Rigidbody::COLLISION_GROUPS || b >= Rigidbody::COLLISION_GROUPS)
        throw std::invalid_argument("collision group out of range");
    if (a == 0 || b == 0 || a == b) throw std::invalid_argument("only two different groups, neither 0, can be kept apart");
    GroupsApart& apart = m_impl->apart;
    const uint32_t before = apart.pairs;
    const uint32_t bits = GroupsApart::Bit(a, b) | GroupsApart::Bit(b, a);
    apart.pairs = meet ? apart.pairs & ~bits : apart.pairs | bits;
    if (apart.pairs == before) return;
    // What is in the world already takes the new filter bits; pairs now apart end with the next step.
    btDiscreteDynamicsWorld& world = m_impl->world;
    for (Rigidbody* body : m_bodies) {
        detail::BodyState* bs = body->m_state.p.get();
        if (!bs || !bs->inWorld) continue;
        world.removeRigidBody(bs->body.get());
        const FilterBits f = BitsForBody(*body, apart);
        world.addRigidBody(bs->body.get(), f.group, f.mask);
    }
    for (Collider* c : m_colliders) {
        detail::ColliderState* st = c->m_state.p.get();
        if (!st || !st->object) continue;
        world.removeCollisionObject(st->object.get());
        const FilterBits f = BitsForStandalone(st->builtTrigger, st->attached, apart);
        world.addCollisionObject(st->object.get(), f.group, f.mask);
    }
}

bool PhysicsWorld::GroupsMeet(uint32_t a, uint32_t b) const {
    constexpr uint32_t n = Rigidbody::COLLISION_GROUPS;
    return a >= n || b >= n || !m_impl->apart(a, b);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddCollider(Collider& c) {
    if (!c.m_state.p) c.m_state.p = std::make_unique<detail::ColliderState>();
    c.m_state.p->owner = &c;
    c.m_state.p->transform = &c.GetTransform();
    c.m_state.p->shapeDirty = true;
    if (std::find(m_colliders.begin(), m_colliders.end(), &c) == m_colliders.end()) m_colliders.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    // Detach has to come before the shape is freed, since the compound or the collision object
    // still points at it.
    Detach(c);
    if (c.m_state.p) c.m_state.p->shape.reset();
    std::erase(m_colliders, &c);
    ForgetPairs(c.m_id);
    c.m_world = nullptr;
}

// The colliders a body's arrival, departure or change of mode may concern: those at or below it.
void PhysicsWorld::RecheckBelow(const Rigidbody& b) {
    std::vector<const Transform*> todo{&b.GetTransform()};
    while (!todo.empty()) {
        const Transform* t = todo.back();
        todo.pop_back();
        for (const auto& component : t->Owner().Components())
            if (auto* c = ComponentCast<Collider>(component.get()); c && c->m_state.p) c->m_state.p->recheck = true;
        for (const Transform* child : t->Children()) todo.push_back(child);
    }
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    RecheckBelow(b);
    if (!b.m_state.p) b.m_state.p = std::make_unique<detail::BodyState>();
    if (std::find(m_bodies.begin(), m_bodies.end(), &b) == m_bodies.end()) m_bodies.push_back(&b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    RecheckBelow(b);
    for (Collider* c : m_colliders)
        if (c->m_state.p && c->m_state.p->attached == &b) Detach(*c);
    DestroyBody(b);
    std::erase(m_bodies, &b);
    b.m_world = nullptr;
}

void PhysicsWorld::BodyModeChanged(Rigidbody& b) {
    RecheckBelow(b);
    // Colliders rebuild for the new mode (a triangle mesh cannot stay on a dynamic body).
    for (Collider* c : m_colliders)
        if (c->m_state.p && c->m_state.p->attached == &b) c->m_state.p->shapeDirty = true;
}

// Undoes Attach and may be called when nothing is attached. The shape itself stays alive, so
// callers can free or replace it afterwards.
void PhysicsWorld::Detach(Collider& c) {
    detail::ColliderState* st = c.m_state.p.get();
    if (!st) return;
    if (st->object) {
        m_impl->world.removeCollisionObject(st->object.get());
        st->object.reset();
    }
    if (st->inCompound && st->attached && st->attached->m_state.p) {
        detail::BodyState& bs = *st->attached->m_state.p;
        // Bullet fills the gap with the last child, so compound indices shift and do not follow
        // the order of bs.children. Go from a child to its collider through the shape's user
        // pointer instead.
        if (bs.compound && st->shape) bs.compound->removeChildShape(st->shape.get());
        std::erase(bs.children, &c);
        bs.shapeChanged = true;
    }
    st->inCompound = false;
    st->attached = nullptr;
}

void PhysicsWorld::Attach(Collider& c, Rigidbody* body) {
    detail::ColliderState& st = *c.m_state.p;
    st.attached = body;
    st.idleSteps = 0;
    if (!st.shape) return;
    st.shape->setUserPointer(&st);
    glm::quat rot;
    glm::vec3 pos = PoseOf(c, rot);
    if (body && !c.IsTrigger()) {
        detail::BodyState& bs = *body->m_state.p;
        const Transform& bt = body->GetTransform();
        btTransform local = ToBt(bt.Position(), bt.Rotation()).inverse() * ToBt(pos, rot);
        bs.compound->addChildShape(local, st.shape.get());
        bs.children.push_back(&c);
        bs.shapeChanged = true;
        st.inCompound = true;
        return;
    }
    st.object = std::make_unique<btCollisionObject>();
    st.object->setCollisionShape(st.shape.get());
    st.object->setUserIndex(detail::OBJECT_COLLIDER);
    st.object->setUserPointer(&st);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsTrigger()) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    st.object->setCollisionFlags(flags);
    st.object->setActivationState(DISABLE_DEACTIVATION);
    st.object->setWorldTransform(ToBt(pos, rot));
    st.builtGroup = body ? body->CollisionGroup() : 0;
    const FilterBits bits = BitsForStandalone(c.IsTrigger(), body, m_impl->apart);
    m_impl->world.addCollisionObject(st.object.get(), bits.group, bits.mask);
}

void PhysicsWorld::BuildBody(Rigidbody& b) {
    detail::BodyState& bs = *b.m_state.p;
    if (!bs.compound) bs.compound = std::make_unique<btCompoundShape>(true, 0);
    if (!bs.body) {
        const Transform& t = b.GetTransform();
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, bs.compound.get());
        info.m_startWorldTransform = BodyFrame(t, bs);
        bs.body = std::make_unique<btRigidBody>(info);
        bs.body->setUserIndex(detail::OBJECT_BODY);
        bs.body->setUserPointer(&b);
        bs.body->setActivationState(DISABLE_DEACTIVATION);
        bs.body->setFlags(bs.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);  // gravity is set per body
        bs.builtKinematic = !b.m_isKinematic;  // forces the mode set-up below
        bs.hasWritten = false;
    }
    if (bs.builtGroup != b.m_collisionGroup) {
        // New filter bits take a fresh proxy; triggers of the body carry its group too.
        if (bs.inWorld) m_impl->world.removeRigidBody(bs.body.get());
        bs.inWorld = false;
        bs.builtGroup = b.m_collisionGroup;
        for (Collider* c : m_colliders)
            if (c->m_state.p && c->m_state.p->attached == &b && c->m_state.p->object) c->m_state.p->shapeDirty = true;
    }
    if (!WantsWorld(b, bs)) {
        // A kinematic body with no solid collider has nothing for Bullet to move or test (its
        // triggers stand alone): an uncut object waiting for the blade costs Bullet nothing.
        if (bs.inWorld) m_impl->world.removeRigidBody(bs.body.get());
        bs.inWorld = false;
        bs.builtKinematic = b.m_isKinematic;
        return;
    }
    if (bs.builtKinematic != b.m_isKinematic || !bs.inWorld) {
        if (bs.inWorld) m_impl->world.removeRigidBody(bs.body.get());
        int flags = bs.body->getCollisionFlags();
        if (b.m_isKinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else
            flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        bs.body->setCollisionFlags(flags);
        bs.builtKinematic = b.m_isKinematic;
        bs.shapeChanged = true;
        bs.idleSteps = 0;
        btTransform pose = BodyFrame(b.GetTransform(), bs);
        bs.body->setWorldTransform(pose);
        bs.body->setInterpolationWorldTransform(pose);
        bs.body->setLinearVelocity(btVector3(0, 0, 0));
        bs.body->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet files a body as static or moving when it is added, by its mass at that moment.
        float mass = b.m_isKinematic ? 0.f : std::max(b.m_mass, 1e-4f);
        bs.body->setMassProps(mass, btVector3(mass, mass, mass) * 0.1f);
        bs.builtGroup = b.m_collisionGroup;
        const FilterBits bits = BitsForBody(b, m_impl->apart);
        m_impl->world.addRigidBody(bs.body.get(), bits.group, bits.mask);
        bs.inWorld = true;
    }
}

void PhysicsWorld::RefreshBodyShape(Rigidbody& b) {
    detail::BodyState& bs = *b.m_state.p;
    if (!bs.shapeChanged) return;
    bs.shapeChanged = false;
    bs.compound->recalculateLocalAabb();
    if (b.m_isKinematic) {
        bs.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        float mass = std::max(b.m_mass, 1e-4f);
        btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
        if (bs.compound->getNumChildShapes() > 0) bs.compound->calculateLocalInertia(mass, inertia);
        bs.body->setMassProps(mass, inertia);
    }
    bs.body->updateInertiaTensor();
    if (bs.inWorld) m_impl->world.updateSingleAabb(bs.body.get());
}

void PhysicsWorld::DestroyBody(Rigidbody& b) {
    detail::BodyState* bs = b.m_state.p.get();
    if (!bs) return;
    // The body leaves the world before it is freed, and is freed before the compound it points to.
    // The state object remains, and BuildBody can fill it again.
    if (bs->body && bs->inWorld) m_impl->world.removeRigidBody(bs->body.get());
    bs->inWorld = false;
    bs->body.reset();
    bs->compound.reset();
    bs->children.clear();
}

void PhysicsWorld::ForgetPairs(uint64_t id) {
    // Stale pairs would drop out at the next step anyway. Erasing them now matters when a collider
    // is disabled and enabled again between steps: its contacts then count as new.
    std::erase_if(m_touching, [id](const auto& e) { return e.first.first == id || e.first.second == id; });
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Sync(float dt) {
    const auto built = [](const Rigidbody& b, const detail::BodyState& bs) {
        return bs.body && bs.builtGroup == b.m_collisionGroup && bs.builtKinematic == b.m_isKinematic &&
               bs.inWorld == WantsWorld(b, bs);
    };
    for (Rigidbody* b : m_bodies)
        if (!built(*b, *b->m_state.p)) BuildBody(*b);

    std::vector<Rigidbody*>& gained = m_impl->gainedColliders;
    gained.clear();
    for (Collider* c : m_colliders) {
        detail::ColliderState& st = *c->m_state.p;
        // Its body can only change with a body at or above it (which marks it) or the hierarchy
        // (which moves the transform), its scale only with the transform.
        const uint64_t stamp = st.transform->PoseStamp();
        if (!st.shapeDirty && !st.recheck && st.checkedStamp == stamp) continue;
        st.checkedStamp = stamp;
        st.recheck = false;
        Rigidbody* body = c->AttachedRigidbody();
        if (body && !body->m_world) body = nullptr;
        glm::vec3 scale = c->GetTransform().LossyScale();
        bool dynamic = body && !body->m_isKinematic && !c->IsTrigger();
        bool placedRight = (st.object || st.inCompound) && st.attached == body && st.builtTrigger == c->IsTrigger();
        if (!st.shapeDirty && placedRight && Near(scale, st.builtScale) && st.builtDynamic == dynamic) continue;
        Detach(*c);
        st.shape = c->BuildShape(scale, dynamic);
        st.shapeDirty = false;
        st.builtScale = scale;
        st.builtDynamic = dynamic;
        st.builtTrigger = c->IsTrigger();
        Attach(*c, body);
        if (body && st.inCompound && !body->m_state.p->inWorld) gained.push_back(body);
    }
    // A kinematic body that got its first solid collider joins Bullet's world in this step.
    for (Rigidbody* b : gained)
        if (!built(*b, *b->m_state.p)) BuildBody(*b);

    for (Rigidbody* b : m_bodies) {
        detail::BodyState& bs = *b->m_state.p;
        // Asleep and not moved: nothing to do.
        if (b->m_isKinematic && bs.idleSteps >= 2 && !bs.shapeChanged && !b->m_hasMovePosition &&
            !b->m_hasMoveRotation && NewestStamp(*b, bs) == bs.syncedStamp)
            continue;
        btRigidBody& body = *bs.body;
        Transform& t = b->GetTransform();
        if (b->m_hasMovePosition) t.SetPosition(b->m_movePosition);
        if (b->m_hasMoveRotation) t.SetRotation(b->m_moveRotation);
        b->m_hasMovePosition = b->m_hasMoveRotation = false;
        const uint64_t stamp = NewestStamp(*b, bs);
        const bool moved = stamp != bs.syncedStamp || bs.shapeChanged;
        bs.syncedStamp = stamp;
        glm::vec3 pos = t.Position();
        glm::quat rot = t.Rotation();

        btVector3 centreMoved(0, 0, 0);
        if (moved) {
            // Compound children follow their objects, which may move under the body (animated
            // models). The body turns about the centre of its colliders, not about the object's
            // origin, which may lie far from them (a knife whose model was flown away from its
            // controller).
            std::vector<std::pair<btCollisionShape*, btTransform>>& children = m_impl->children;
            children.clear();
            const btTransform objectInverse = ToBt(pos, rot).inverse();
            for (int i = 0; i < bs.compound->getNumChildShapes(); ++i) {
                btCollisionShape* shape = bs.compound->getChildShape(i);
                Collider* c = static_cast<detail::ColliderState*>(shape->getUserPointer())->owner;
                glm::quat crot;
                glm::vec3 cpos = PoseOf(*c, crot);
                children.emplace_back(shape, objectInverse * ToBt(cpos, crot));
            }
            const btVector3 centre = CentreOfShapes(children);
            centreMoved = centre - bs.centerOfMass;
            bs.centerOfMass = centre;
            const btTransform toCentre(btQuaternion::getIdentity(), -centre);
            for (int i = 0; i < static_cast<int>(children.size()); ++i) {
                bs.compound->updateChildTransform(i, toCentre * children[static_cast<size_t>(i)].second, false);
                bs.shapeChanged = true;
            }
            RefreshBodyShape(*b);
        }

        if (b->m_isKinematic) {
            // Bullet derives the kinematic velocity from the previous pose, so contacts push.
            if (moved) body.setWorldTransform(BodyFrame(t, bs));
            Rest(body, moved, bs.idleSteps);
            continue;
        }
        Rest(body, true, bs.idleSteps);  // a dynamic body never sleeps
        const bool centreChanged = centreMoved.length2() > 1e-12;
        if (!bs.hasWritten || centreChanged || !Near(pos, bs.writtenPosition) || !Near(rot, bs.writtenRotation)) {
            btTransform pose = BodyFrame(t, bs);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
        }
        // A spinning body whose centre shifted: the new centre moves with the old one's velocity
        // plus the spin about it.
        if (centreChanged && bs.hasWritten)
            b->m_velocity += glm::cross(b->m_angularVelocity, rot * ToGlm(centreMoved));
        body.setGravity(b->m_useGravity ? ToBt(m_gravity) : btVector3(0, 0, 0));
        body.setDamping(std::clamp(b->m_drag, 0.f, 1.f), std::clamp(b->m_angularDrag, 0.f, 1.f));
        uint32_t k = b->m_constraints;
        using namespace RigidbodyConstraints;
        glm::vec3 linear(k & FREEZE_POSITION_X ? 0 : 1, k & FREEZE_POSITION_Y ? 0 : 1, k & FREEZE_POSITION_Z ? 0 : 1);
        glm::vec3 angular(k & FREEZE_ROTATION_X ? 0 : 1, k & FREEZE_ROTATION_Y ? 0 : 1, k & FREEZE_ROTATION_Z ? 0 : 1);
        body.setLinearFactor(ToBt(linear));
        body.setAngularFactor(ToBt(angular));
        // The factors only scale forces; a frozen axis must not keep a velocity either.
        b->m_velocity *= linear;
        b->m_angularVelocity *= angular;
        body.setLinearVelocity(ToBt(b->m_velocity));
        body.setAngularVelocity(ToBt(b->m_angularVelocity));
        body.clearForces();
        body.applyCentralForce(ToBt(b->m_pendingForce));
        body.applyTorque(ToBt(b->m_pendingTorque));
    }

    for (Collider* c : m_colliders) {
        detail::ColliderState& st = *c->m_state.p;
        if (!st.object) continue;
        const uint64_t stamp = st.transform->PoseStamp();
        const bool moved = stamp != st.placedStamp;
        if (!moved && st.idleSteps >= 2) continue;
        if (moved) {
            st.placedStamp = stamp;
            glm::quat rot;
            glm::vec3 pos = PoseOf(*c, rot);
            st.object->setWorldTransform(ToBt(pos, rot));
        }
        Rest(*st.object, moved, st.idleSteps);
    }
    (void)dt;
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : m_bodies) {
        if (b->m_isKinematic) continue;  // takes no forces (AddForce and AddTorque drop them)
        b->m_pendingForce = glm::vec3(0.f);
        b->m_pendingTorque = glm::vec3(0.f);
        detail::BodyState& bs = *b->m_state.p;
        const btTransform pose = bs.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -bs.centerOfMass);
        Transform& t = b->GetTransform();
        t.SetPosition(ToGlm(pose.getOrigin()));
        t.SetRotation(ToGlm(pose.getRotation()));
        bs.writtenPosition = t.Position();
        bs.writtenRotation = t.Rotation();
        bs.hasWritten = true;
        // What the step moved is not a move of the scene's: the next sync leaves the shape alone.
        if (!bs.shapeChanged && bs.syncedStamp != 0) bs.syncedStamp = NewestStamp(*b, bs);
        b->m_velocity = ToGlm(bs.body->getLinearVelocity());
        b->m_angularVelocity = ToGlm(bs.body->getAngularVelocity());
    }
}

void PhysicsWorld::FixedStep(Runtime&, float dt) {
    // A step of no length leaves everything as it is, including queued forces and pending moves.
    if (dt <= 0.f) return;
    Sync(dt);
    m_impl->world.setGravity(ToBt(m_gravity));
    // Zero substeps makes Bullet advance by exactly dt in one go, instead of cutting time into
    // fixed steps of its own and interpolating.
    m_impl->world.stepSimulation(dt, 0);
    WriteBack();
    DeliverContacts();
}

namespace {

// Finds the collider behind one contact point. Anything that is not a standalone collider is a
// body, whose shape is a compound; an empty compound gives null.
Collider* ResolveCollider(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == detail::OBJECT_COLLIDER) return static_cast<detail::ColliderState*>(o->getUserPointer())->owner;
    auto* shape = static_cast<const btCompoundShape*>(o->getCollisionShape());
    int n = shape->getNumChildShapes();
    if (n == 0) return nullptr;
    // A triangle-mesh child reports its triangle, not its place in the compound.
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    return static_cast<detail::ColliderState*>(shape->getChildShape(childIndex)->getUserPointer())->owner;
}

// One pair that began touching in this step, with its points as each side sees them. The
// references are weak enough to notice when a hook destroys a collider before its turn.
struct NewPair {
    Ref<Collider> a, b;  // a has the smaller id
    std::vector<ContactPoint> forA, forB;
};

void DeliverTo(Collider& self, Ref<Collider> other, bool trigger, const std::vector<ContactPoint>& contacts) {
    std::vector<SceneObject*> receivers{&self.Owner()};
    if (Rigidbody* body = self.AttachedRigidbody(); body && &body->Owner() != &self.Owner()) receivers.push_back(&body->Owner());
    Ref<Collider> selfRef(&self);
    for (SceneObject* receiver : receivers) {
        std::vector<Ref<Component>> components;
        for (auto& c : receiver->Components()) components.emplace_back(c.get());
        for (auto& ref : components) {
            Component* c = ref.Get();
            Collider* o = other.Get();
            if (!o || !selfRef) return;
            if (!c || !c->IsActiveAndEnabled()) continue;
            if (trigger) {
                c->GetRuntime().RunHook(*c, "OnTriggerEnter", [c, o] { c->OnTriggerEnter(*o); });
            } else {
                Collision collision;
                collision.collider = o;
                collision.thisCollider = &self;
                collision.rigidbody = o->AttachedRigidbody();
                Rigidbody* mine = self.AttachedRigidbody();
                glm::vec3 theirs = collision.rigidbody ? collision.rigidbody->Velocity() : glm::vec3(0.f);
                collision.relativeVelocity = theirs - (mine ? mine->Velocity() : glm::vec3(0.f));
                collision.contacts = contacts;
                c->GetRuntime().RunHook(*c, "OnCollisionEnter", [c, &collision] { c->OnCollisionEnter(collision); });
            }
        }
    }
}

}  // namespace

void PhysicsWorld::DeliverContacts() {
    for (auto& e : m_touching) e.second = false;
    std::map<PairKey, NewPair> fresh;  // ordered, so delivery order is deterministic
    btDispatcher& dispatcher = m_impl->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Resolved for each point and not once per manifold, since two compounds share a
            // manifold whose points may belong to different child colliders.
            Collider* a = ResolveCollider(m->getBody0(), pt.m_index0);
            Collider* b = ResolveCollider(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            PairKey key = a->m_id < b->m_id ? PairKey{a->m_id, b->m_id} : PairKey{b->m_id, a->m_id};
            // A known pair lasts as long as it has a contact point, even one beyond
            // TOUCH_DISTANCE; only a new pair must be that close. A point at 0.005 thus keeps an
            // old pair but starts none, so a slight gap does not report the same contact twice.
            if (auto it = m_touching.find(key); it != m_touching.end()) {
                it->second = true;
                continue;
            }
            if (pt.getDistance() > TOUCH_DISTANCE) continue;
            // Normal on B points from B towards A.
            ContactPoint onA{ToGlm(pt.getPositionWorldOnB()), ToGlm(pt.m_normalWorldOnB), static_cast<float>(pt.getDistance())};
            // Each side gets the point on the other's surface and a normal pointing towards
            // itself.
            ContactPoint onB{ToGlm(pt.getPositionWorldOnA()), -ToGlm(pt.m_normalWorldOnB), static_cast<float>(pt.getDistance())};
            NewPair& pair = fresh[key];
            // Bullet may list the two either way round, so the contact data is swapped along with
            // the colliders.
            if (a->m_id > b->m_id) {
                std::swap(a, b);
                std::swap(onA, onB);
            }
            pair.a = a;
            pair.b = b;
            pair.forA.push_back(onA);
            pair.forB.push_back(onB);
        }
    }
    std::erase_if(m_touching, [](const auto& e) { return !e.second; });
    // Recorded before any hook runs. If a hook disables a collider, ForgetPairs removes the entry
    // and nothing puts it back.
    for (auto& [key, pair] : fresh) m_touching[key] = true;
    for (auto& [key, pair] : fresh) {
        Collider* a = pair.a.Get();
        Collider* b = pair.b.Get();
        if (!a || !b) continue;
        bool trigger = a->IsTrigger() || b->IsTrigger();
        DeliverTo(*a, pair.b, trigger, pair.forA);
        // Looked up again, because the hooks of the first delivery may have destroyed either side.
        if (Collider* bb = pair.b.Get(); bb && pair.a) DeliverTo(*bb, pair.a, trigger, pair.forB);
    }
}

// ---------------------------------------------------------------- queries

namespace {
// Keeps the deepest point of a pair test. Starting from 0 means that only real overlaps, which
// have negative distances, are taken.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a;
    float deepest = 0.f;
    glm::vec3 direction{0.f};
    explicit DeepestContact(const btCollisionObject* objA) : a(objA) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = static_cast<float>(cp.getDistance());
        if (d < deepest) {
            deepest = d;
            // The normal on B points from B towards A, the way A has to move.
            glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
            // Bullet may test the pair in swapped order, and the normal then points the other way.
            direction = w0->getCollisionObject() == a ? n : -n;
        }
        return 0;
    }
};
}  // namespace

// Tests the two colliders at the given poses, wherever they are now; only their scale comes from
// their transforms. Nothing is added to the world. When it returns false, direction and distance
// are zero.
bool PhysicsWorld::ComputePenetration(const Collider& a, const glm::vec3& posA, const glm::quat& rotA, const Collider& b,
                                      const glm::vec3& posB, const glm::quat& rotB, glm::vec3& direction,
                                      float& distance) {
    direction = glm::vec3(0.f);
    distance = 0.f;
    glm::vec3 scaleA = a.GetTransform().LossyScale(), scaleB = b.GetTransform().LossyScale();
    std::unique_ptr<btCollisionShape> shapeA = a.BuildShape(scaleA, false);
    std::unique_ptr<btCollisionShape> shapeB = b.BuildShape(scaleB, false);
    if (!shapeA || !shapeB) return false;
    // Bullet has no test for two concave shapes, such as a pair of triangle meshes.
    if (shapeA->isConcave() && shapeB->isConcave()) return false;
    btCollisionObject objA, objB;
    objA.setCollisionShape(shapeA.get());
    objB.setCollisionShape(shapeB.get());
    // The collider's centre is scaled first and then rotated: a centre of (0, 1, 0) at scale 2
    // lies 2 along the object's own y axis.
    objA.setWorldTransform(ToBt(posA + rotA * (a.Center() * scaleA), rotA));
    objB.setWorldTransform(ToBt(posB + rotB * (b.Center() * scaleB), rotB));
    DeepestContact result(&objA);
    m_impl->world.contactPairTest(&objA, &objB, result);
    if (result.deepest >= 0.f) return false;
    direction = glm::normalize(result.direction);
    // The depth becomes a positive distance to move `a` along direction: -0.3 gives 0.3.
    distance = -result.deepest;
    return true;
}

bool Physics::ComputePenetration(const Collider& a, const glm::vec3& posA, const glm::quat& rotA, const Collider& b,
                                 const glm::vec3& posB, const glm::quat& rotB, glm::vec3& direction, float& distance) {
    return PhysicsWorld::Get(a.GetRuntime()).ComputePenetration(a, posA, rotA, b, posB, rotB, direction, distance);
}

// ---------------------------------------------------------------- ray queries

namespace {

// The nearest hit, passing over triggers unless asked for, and over objects Bullet holds with no
// collider behind them.
struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    bool hitTriggers;
    Collider* collider = nullptr;
    NearestRay(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), hitTriggers(triggers) {}
    // Rays see every object; the broadphase filter bits are about pairs.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A compound's child reports its index as the triangle of a local shape info.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ResolveCollider(r.m_collisionObject, child);
        if (!c || (c->IsTrigger() && !hitTriggers)) return m_closestHitFraction;
        btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        collider = c;
        return f;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           bool hitTriggers) const {
    const float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f) || !std::isfinite(maxDistance)) return false;
    const glm::vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    NearestRay ray(from, to, hitTriggers);
    m_impl->world.rayTest(from, to, ray);
    if (!ray.hasHit() || !ray.collider) return false;
    hit.collider = ray.collider;
    hit.rigidbody = ray.collider->AttachedRigidbody();
    hit.point = ToGlm(ray.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    hit.distance = ray.m_closestHitFraction * maxDistance;
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      bool hitTriggers) {
    Runtime* runtime = Runtime::Current();
    return runtime && PhysicsWorld::Get(*runtime).Raycast(origin, direction, hit, maxDistance, hitTriggers);
}

bool Physics::PickAtScreenPoint(const Camera& camera, glm::vec2 screenPoint, glm::vec2 screenSize, RaycastHit& hit,
                                bool hitTriggers) {
    if (!(screenSize.x > 0.f) || !(screenSize.y > 0.f)) return false;
    glm::vec3 origin, direction;
    camera.ScreenPointToRay(screenPoint, screenSize, origin, direction);
    const float reach = camera.m_farClip - camera.m_nearClip;
    return PhysicsWorld::Get(camera.GetRuntime()).Raycast(origin, direction, hit, reach, hitTriggers);
}

// ---------------------------------------------------------------- Rigidbody

Rigidbody::Rigidbody() = default;
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      m_mass(other.m_mass),
      m_isKinematic(other.m_isKinematic),
      m_useGravity(other.m_useGravity),
      m_drag(other.m_drag),
      m_angularDrag(other.m_angularDrag),
      m_constraints(other.m_constraints),
      m_collisionGroup(other.m_collisionGroup),
      m_velocity(other.m_velocity),
      m_angularVelocity(other.m_angularVelocity) {}
Rigidbody::~Rigidbody() {
    if (m_world) m_world->RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
    if (mass <= 0.f) throw std::invalid_argument("Rigidbody mass must be positive");
    m_mass = mass;
    // Makes the next Sync work out mass and inertia again. Without a state there is no need, as
    // BuildBody reads m_mass.
    if (m_state.p) m_state.p->shapeChanged = true;
}

void Rigidbody::SetCollisionGroup(uint32_t group) {
    if (group >= COLLISION_GROUPS) throw std::invalid_argument("Rigidbody collision group out of range");
    m_collisionGroup = group;
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == m_isKinematic) return;
    m_isKinematic = kinematic;
    m_velocity = glm::vec3(0.f);
    m_angularVelocity = glm::vec3(0.f);
    m_pendingForce = glm::vec3(0.f);
    m_pendingTorque = glm::vec3(0.f);
    if (m_world) m_world->BodyModeChanged(*this);
}

// The first two modes wait for the next step, the last two change the velocity at once. With a
// mass of 2 and a force of 10, Acceleration queues 20 and Impulse adds 5. SetMass keeps the
// divisor above zero.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (m_isKinematic) return;
    switch (mode) {
        case ForceMode::Force: m_pendingForce += force; break;
        case ForceMode::Acceleration: m_pendingForce += force * m_mass; break;
        case ForceMode::Impulse: m_velocity += force / m_mass; break;
        case ForceMode::VelocityChange: m_velocity += force; break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque) {
    if (!m_isKinematic) m_pendingTorque += torque;
}

// Only stored until the next Sync, so of several calls between two steps the last one wins.
void Rigidbody::MovePosition(const glm::vec3& position) {
    m_movePosition = position;
    m_hasMovePosition = true;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    m_moveRotation = rotation;
    m_hasMoveRotation = true;
}

void Rigidbody::OnEnable() {
    m_world = &PhysicsWorld::Get(GetRuntime());
    m_world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    // RemoveBody clears m_world, so the destructor of a disabled body has nothing left to do.
    if (m_world) m_world->RemoveBody(*this);
}

}  // namespace engine
