/*
 * Files each object as a leaf in one of 33 dynamic bounding-volume trees and keeps the cache of
 * overlapping pairs. Creating an object, or moving it out of its fat box, looks for partners and
 * adds pairs at once. Pairs that have parted stay until calculateOverlappingPairs, which also
 * rebalances the trees that changed. The changed-tree bits and the cleanup flag carry that work
 * from the moves to the step. Ray and box queries visit every non-empty tree and check no group or
 * mask here.
 */
#include "engine/physics/CellBroadphase.h"

#include <bit>

namespace engine::detail {

namespace {

// How far a tree's box reaches past its object's own, so that small moves leave the tree alone.
constexpr btScalar FAT_MARGIN = 0.05f;

// Group 8 goes to tree 3; group 0 or 6 is not a single bit and goes to the mixed tree. The
// unsigned cast lets bit 31, the sign bit of an int, count like the others.
int TreeOf(int group) {
    const auto bits = static_cast<uint32_t>(group);
    return std::popcount(bits) == 1 ? std::countr_zero(bits) : CellBroadphase::CELLS;
}

struct PairAdder : btDbvt::ICollide {
    btOverlappingPairCache& pairs;
    explicit PairAdder(btOverlappingPairCache& cache) : pairs(cache) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        auto* pa = static_cast<btBroadphaseProxy*>(a->data);
        auto* pb = static_cast<btBroadphaseProxy*>(b->data);
        // The object's leaf is already filed when it walks, so it meets itself in its own tree. A
        // pair met again is found in the cache, not added twice.
        if (pa != pb) pairs.addOverlappingPair(pa, pb);  // the cache checks group against mask
    }
};

struct RayVisitor : btDbvt::ICollide {
    btBroadphaseRayCallback& callback;
    explicit RayVisitor(btBroadphaseRayCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct BoxVisitor : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit BoxVisitor(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

struct CellBroadphase::Proxy : btBroadphaseProxy {
    Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
        : btBroadphaseProxy(aabbMin, aabbMax, userPtr, group, mask) {}
    // The leaf is a node of m_trees[tree], so removal and updates must go to that same tree. The
    // tree is chosen once, from the group given at creation.
    btDbvtNode* leaf = nullptr;
    int tree = 0;
};

CellBroadphase::CellBroadphase() = default;

CellBroadphase::~CellBroadphase() {
    // The world removes its objects first; whatever is left is freed with its tree.
    for (btDbvt& tree : m_trees) {
        // A tree owns its nodes but not the proxies they point to, so these are deleted before
        // clear() drops the way to reach them.
        btAlignedObjectArray<const btDbvtNode*> leaves;
        if (tree.m_root) btDbvt::extractLeaves(tree.m_root, leaves);
        for (int i = 0; i < leaves.size(); ++i) delete static_cast<Proxy*>(leaves[i]->data);
        tree.clear();
    }
}

void CellBroadphase::FindPairs(Proxy& proxy) {
    PairAdder adder(m_pairs);
    const auto mask = static_cast<uint32_t>(proxy.m_collisionFilterMask);
    const bool mixed = proxy.tree == MIXED;
    for (int t = 0; t <= CELLS; ++t) {
        btDbvt& tree = m_trees[static_cast<size_t>(t)];
        if (!tree.m_root) continue;
        // A mask of binary 101 walks trees 0 and 2, plus the mixed tree, whose groups its index
        // cannot tell. Skipping a refused cell loses nothing, because a pair needs both masks to
        // accept. Testing for MIXED first also keeps the shift below 32.
        if (!mixed && t != MIXED && !(mask & (1u << t))) continue;
        ++m_walks;
        tree.collideTTpersistentStack(tree.m_root, proxy.leaf, adder);
    }
}

btBroadphaseProxy* CellBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr,
                                               int collisionFilterGroup, int collisionFilterMask, btDispatcher*) {
    auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    // Set before FindPairs, because the pair cache orders and hashes proxies by this id.
    proxy->m_uniqueId = ++m_nextId;
    proxy->tree = TreeOf(collisionFilterGroup);
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    box.Expand(btVector3(FAT_MARGIN, FAT_MARGIN, FAT_MARGIN));
    proxy->leaf = m_trees[static_cast<size_t>(proxy->tree)].insert(box, proxy);
    // The mixed tree is number 32, so its bit needs a 64-bit one to shift.
    m_changedTrees |= uint64_t{1} << proxy->tree;
    ++m_proxyCount;
    FindPairs(*proxy);
    return proxy;
}

void CellBroadphase::destroyProxy(btBroadphaseProxy* abstract, btDispatcher* dispatcher) {
    auto* proxy = static_cast<Proxy*>(abstract);
    m_trees[static_cast<size_t>(proxy->tree)].remove(proxy->leaf);
    m_changedTrees |= uint64_t{1} << proxy->tree;
    // Must come before the delete, or the cache would keep pairs pointing at freed memory.
    m_pairs.removeOverlappingPairsContainingProxy(proxy, dispatcher);
    --m_proxyCount;
    delete proxy;
}

void CellBroadphase::setAabb(btBroadphaseProxy* abstract, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher*) {
    auto* proxy = static_cast<Proxy*>(abstract);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    // An object from 0 to 1 is filed as -0.05 to 1.05, so a move of 0.04 changes no tree. A move
    // of 0.1 refiles it at 0.05 to 1.15.
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // Still inside its fat box: nothing new can overlap it.
    if (!m_trees[static_cast<size_t>(proxy->tree)].update(proxy->leaf, box, btVector3(0, 0, 0), FAT_MARGIN)) return;
    m_changedTrees |= uint64_t{1} << proxy->tree;
    // FindPairs only adds, so pairs parted by this move wait for the next
    // calculateOverlappingPairs.
    m_needCleanup = true;
    FindPairs(*proxy);
}

void CellBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void CellBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    RayVisitor visitor(rayCallback);
    // Shared by all the trees, so that its memory is reused from one walk to the next.
    btAlignedObjectArray<const btDbvtNode*> stack;
    for (btDbvt& tree : m_trees)
        if (tree.m_root)
            tree.rayTestInternal(tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                                 rayCallback.m_lambda_max, aabbMin, aabbMax, stack, visitor);
}

void CellBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    BoxVisitor visitor(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (btDbvt& tree : m_trees)
        if (tree.m_root) tree.collideTV(tree.m_root, box, visitor);
}

void CellBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // One pass reinserts a single leaf, which spreads the rebalancing of a busy tree over many
    // steps.
    for (int t = 0; t <= CELLS; ++t)
        if (m_changedTrees & (uint64_t{1} << t)) m_trees[static_cast<size_t>(t)].optimizeIncremental(1);
    m_changedTrees = 0;
    if (!m_needCleanup) return;
    m_needCleanup = false;
    // Pairs whose fat boxes parted. Removing one moves the last pair into its place.
    btBroadphasePairArray& pairs = m_pairs.getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
        auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
        // The fat volumes decide, as they do in FindPairs. Testing the exact boxes would drop
        // pairs that no walk brings back while both objects stay inside their fat boxes.
        if (Intersect(a->leaf->volume, b->leaf->volume)) {
            ++i;
            continue;
        }
        m_pairs.removeOverlappingPair(a, b, dispatcher);
    }
}

void CellBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    // Tells whether all holds a box yet. Merging into a zero box instead would pull the origin
    // into the result.
    bool any = false;
    btDbvtVolume all;
    for (const btDbvt& tree : m_trees) {
        if (!tree.m_root) continue;
        if (any) {
            Merge(all, tree.m_root->volume, all);
        } else {
            all = tree.m_root->volume;
            any = true;
        }
    }
    if (!any) {
        aabbMin = aabbMax = btVector3(0, 0, 0);
        return;
    }
    aabbMin = all.Mins();
    aabbMax = all.Maxs();
}

}  // namespace engine::detail
