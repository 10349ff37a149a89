#pragma once
// The 2D contact backend: a Box2D world stepped once per fixed step, beside the 3D one. See
// Collider2D.h for what it reports. Per step: colliders take their transforms' poses, Box2D finds
// the overlapping pairs, and pairs that are new this step are delivered once, after the step.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class Collider2D;
class Runtime;

class Physics2DWorld : public RuntimeSystem {
public:
    Physics2DWorld();
    ~Physics2DWorld() override;
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    // The runtime's 2D world, added on first use.
    static Physics2DWorld& Get(Runtime& runtime);

    void FixedStep(Runtime& runtime, float dt) override;

    size_t ColliderCount() const { return m_colliders.size(); }
    // Pairs overlapping after the last step.
    size_t TouchingPairCount() const { return m_touching.size(); }

    struct Impl;

private:
    friend class Collider2D;

    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void Sync();
    void Build(Collider2D& c);
    void DeliverContacts();

    std::unique_ptr<Impl> m_impl;
    std::vector<Collider2D*> m_colliders;
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct PairHash {
        size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
    };
    std::unordered_map<PairKey, bool, PairHash> m_touching;  // value: seen this step
};

}  // namespace engine
