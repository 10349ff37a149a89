#pragma once
// The physics world's broadphase; only the physics sources include this.
//
// Every object's filter group is one bit, its cell (PhysicsWorld files objects by kind and collision
// group), and each cell has a bounding-volume tree of its own. An object that moves walks only the
// trees of the cells its mask accepts, so objects that can never meet never cost each other a test:
// hundreds of cut pieces falling through one another walk none of each other's boxes. Objects that
// stand still walk nothing; whatever moves finds them. An object whose group is not a single bit is
// filed apart, and it and every other object test each other as they would in one tree.
//
// Pairs live in a hashed pair cache, which also checks group against mask both ways, as Bullet's own
// broadphases do. Boxes are kept fat (a margin around the object's own box) so that small moves
// leave the trees alone; a pair is dropped when the fat boxes part.
#include <array>
#include <cstdint>

#include <btBulletCollisionCommon.h>

namespace engine::detail {

class CellBroadphase : public btBroadphaseInterface {
public:
    static constexpr int CELLS = 32;
    CellBroadphase();
    ~CellBroadphase() override;
    CellBroadphase(const CellBroadphase&) = delete;
    CellBroadphase& operator=(const CellBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &m_pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &m_pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher*) override {}
    void printStats() override {}

    // Objects filed, and how many tree walks moves have made since the world began (for tests).
    int ProxyCount() const { return m_proxyCount; }
    uint64_t Walks() const { return m_walks; }

private:
    struct Proxy;
    static constexpr int MIXED = CELLS;  // the tree of objects whose group is not one bit
    void FindPairs(Proxy& proxy);

    btHashedOverlappingPairCache m_pairs;
    std::array<btDbvt, CELLS + 1> m_trees;
    uint64_t m_changedTrees = 0;  // bit per tree changed since the last step
    bool m_needCleanup = false;
    int m_nextId = 0;
    int m_proxyCount = 0;
    uint64_t m_walks = 0;
};

}  // namespace engine::detail
