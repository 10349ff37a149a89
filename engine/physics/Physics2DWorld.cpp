/*
 * Backs the 2D colliders with a Box2D world that holds only sensor fixtures and has no gravity.
 * Enabling a collider just registers it; its body is made in the next fixed step, when Sync builds
 * what is missing or stale and copies the poses in from the transforms. The step then serves to
 * refresh Box2D's contact list, which DeliverContacts compares with m_touching to find the new
 * pairs. No pose flows back to a transform. Fixtures and m_colliders hold raw collider pointers,
 * so a collider must go through RemoveCollider before its memory is freed.
 */
#include "engine/physics/Physics2DWorld.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"

namespace engine {

namespace detail {
struct Collider2DState {
    // Null until the first Sync after enabling, and again after RemoveCollider.
    b2Body* body = nullptr;
    bool shapeDirty = true;
    glm::vec2 builtScale{1.f};
};
}  // namespace detail

struct Physics2DWorld::Impl {
    b2World world{b2Vec2(0.f, 0.f)};
};

namespace {
std::atomic<uint64_t> s_nextCollider2DId{1};

// Mirrored objects have negative scale; the absolute value keeps extents and radii positive.
glm::vec2 PlanarScale(const Transform& t) {
    glm::vec3 s = t.LossyScale();
    return {std::abs(s.x), std::abs(s.y)};
}

// Rotation about z of a world rotation, in radians (the angle the x axis turns to in the plane).
float PlanarAngle(const glm::quat& q) {
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and atan2(1, 0) gives about 1.571.
    glm::vec3 x = q * glm::vec3(1.f, 0.f, 0.f);
    return std::atan2(x.y, x.x);
}

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
}  // namespace

// ---------------------------------------------------------------- colliders

Collider2D::Collider2D() : m_id(s_nextCollider2DId++) {}
// The copy gets its own id and starts with no world and no state, so it stays unregistered until
// its own OnEnable.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other), m_isTrigger(other.m_isTrigger), m_offset(other.m_offset), m_id(s_nextCollider2DId++) {}
Collider2D::~Collider2D() {
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider2D::SetOffset(const glm::vec2& offset) {
    m_offset = offset;
    MarkShapeChanged();
}

void Collider2D::MarkShapeChanged() {
    // Without a state there is nothing to mark: AddCollider sets the flag when it creates one.
    if (m_state.p) m_state.p->shapeDirty = true;
}

void Collider2D::OnEnable() {
    m_world = &Physics2DWorld::Get(GetRuntime());
    m_world->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (m_world) m_world->RemoveCollider(*this);
}

void BoxCollider2D::SetSize(const glm::vec2& size) {
    m_size = glm::abs(size);
    MarkShapeChanged();
}

void CircleCollider2D::SetRadius(float radius) {
    m_radius = std::abs(radius);
    MarkShapeChanged();
}

// ---------------------------------------------------------------- world

Physics2DWorld::Physics2DWorld() : m_impl(std::make_unique<Impl>()) {}

Physics2DWorld::~Physics2DWorld() {
    for (Collider2D* c : m_colliders) {
        c->m_state.p.reset();  // the bodies die with the Box2D world
        // Keeps a collider that outlives the world from calling RemoveCollider on it.
        c->m_world = nullptr;
    }
}

Physics2DWorld& Physics2DWorld::Get(Runtime& runtime) {
    if (auto* world = runtime.GetSystem<Physics2DWorld>()) return *world;
    return *runtime.AddSystem<Physics2DWorld>();
}

void Physics2DWorld::AddCollider(Collider2D& c) {
    if (!c.m_state.p) c.m_state.p = std::make_unique<detail::Collider2DState>();
    c.m_state.p->shapeDirty = true;
    if (std::find(m_colliders.begin(), m_colliders.end(), &c) == m_colliders.end()) m_colliders.push_back(&c);
}

void Physics2DWorld::RemoveCollider(Collider2D& c) {
    if (c.m_state.p && c.m_state.p->body) {
        m_impl->world.DestroyBody(c.m_state.p->body);
        c.m_state.p->body = nullptr;
    }
    std::erase(m_colliders, &c);
    // Forgetting the pairs means a collider enabled again while still overlapping reports a new
    // entry.
    std::erase_if(m_touching, [&](const auto& e) { return e.first.first == c.m_id || e.first.second == c.m_id; });
    c.m_world = nullptr;
}

void Physics2DWorld::Build(Collider2D& c) {
    detail::Collider2DState& st = *c.m_state.p;
    // The old contacts go with the body, but m_touching is keyed by id, so a pair the step still
    // finds overlapping is not reported twice.
    if (st.body) m_impl->world.DestroyBody(st.body);
    // Dynamic so that Box2D pairs it with every other collider; a sensor so that it pushes nothing;
    // never asleep because it is moved by its transform, not by forces.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0.f;
    def.fixedRotation = true;
    def.allowSleep = false;
    st.body = m_impl->world.CreateBody(&def);
    const glm::vec2 scale = PlanarScale(c.GetTransform());
    const b2Vec2 centre(c.Offset().x * scale.x, c.Offset().y * scale.y);
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fixture;
    fixture.isSensor = true;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    if (c.Kind() == Collider2D::Shape::Box) {
        const glm::vec2 size = static_cast<const BoxCollider2D&>(c).Size() * scale;
        // SetAsBox takes half extents. The floor keeps a flat box from having zero area: size (2,
        // 0) at scale 1 gives 1 and b2_linearSlop.
        box.SetAsBox(std::max(size.x * 0.5f, b2_linearSlop), std::max(size.y * 0.5f, b2_linearSlop), centre, 0.f);
        fixture.shape = &box;
    } else {
        circle.m_p = centre;
        // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 at scale (2, 3)
        // gives 1.5.
        circle.m_radius = std::max(static_cast<const CircleCollider2D&>(c).Radius() * std::max(scale.x, scale.y), b2_linearSlop);
        fixture.shape = &circle;
    }
    st.body->CreateFixture(&fixture);
    st.builtScale = scale;
    st.shapeDirty = false;
}

void Physics2DWorld::Sync() {
    for (Collider2D* c : m_colliders) {
        detail::Collider2DState& st = *c->m_state.p;
        const Transform& t = c->GetTransform();
        if (!st.body || st.shapeDirty || PlanarScale(t) != st.builtScale) Build(*c);
        const glm::vec3 p = t.Position();
        // Depth is dropped, so objects far apart in z can still overlap here.
        st.body->SetTransform(b2Vec2(p.x, p.y), PlanarAngle(t.Rotation()));
        st.body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    }
}

void Physics2DWorld::FixedStep(Runtime&, float dt) {
    // m_touching is empty too by then, since RemoveCollider erased each collider's pairs.
    if (m_colliders.empty()) return;
    Sync();
    m_impl->world.Step(dt, 1, 1);
    DeliverContacts();
}

void Physics2DWorld::DeliverContacts() {
    for (auto& [key, seen] : m_touching) seen = false;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> fresh;
    for (b2Contact* contact = m_impl->world.GetContactList(); contact; contact = contact->GetNext()) {
        // The list also holds pairs of which only the bounding boxes overlap.
        if (!contact->IsTouching()) continue;
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) continue;
        // Smaller id first, so ids 7 and 3 give the key {3, 7} in either order.
        if (a->m_id > b->m_id) std::swap(a, b);
        PairKey key{a->m_id, b->m_id};
        if (auto it = m_touching.find(key); it != m_touching.end()) {
            it->second = true;
            continue;
        }
        // Solid pairs are recorded as well, so making one side a trigger during an overlap reports
        // nothing until they part and meet again.
        m_touching[key] = true;
        if (a->IsTrigger() || b->IsTrigger()) fresh.emplace_back(a, b);
    }
    std::erase_if(m_touching, [](const auto& e) { return !e.second; });
    // Hooks may destroy or disable either side: every call re-checks both.
    auto deliver = [](const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
        if (!self || !other) return;
        // Copied because a hook may add or remove components while the loop runs.
        std::vector<Ref<Component>> components;
        for (auto& c : self->Owner().Components()) components.emplace_back(c.get());
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!other || !self) return;
            if (c && c->IsActiveAndEnabled()) {
                Collider2D* o = other.Get();
                c->GetRuntime().RunHook(*c, "OnTriggerEnter2D", [c, o] { c->OnTriggerEnter2D(*o); });
            }
        }
    };
    // Hooks run only after the step and the contact walk: they may disable colliders, which
    // destroys bodies and contacts and edits m_touching.
    for (auto& [a, b] : fresh) {
        deliver(a, b);
        deliver(b, a);
    }
}

}  // namespace engine
