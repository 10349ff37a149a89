#pragma once
// A flock of physics-driven followers trailing one leader body. The manager holds the tuning, the
// leader and the agents and answers neighbourhood queries; each FlockAgent sets its own body's
// velocity every frame. Distances are horizontal: y differences are ignored.
//
// Repulsion reads agent positions as they stood when the first agent asked in the current frame
// (bodies move in the fixed step, before the per-frame hooks), and finds neighbours through a grid
// of cells as wide as the repulsion range, visiting them in registration order so that the sum is
// the one a walk over every agent would give.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/physics/Rigidbody.h"

namespace OVGameplay {

class FlockAgent;

class FlockManager : public engine::SceneSingleton<FlockManager> {
public:
    using CanAgentDoSomething = std::function<bool(FlockAgent&)>;

    float m_repulsiveRange = 1.5f;        // repulsion numerator; agents within 10 × this repel
    float m_minAttractionRange = 2.f;     // below this distance to the leader, no attraction
    float m_maxAttractionRange = 8.f;     // at and beyond this, full attraction
    float m_repulsionWeighting = 2.f;
    float m_velocityMatchWeighting = 0.5f;
    float m_attractionWeighting = 46.8f;
    float m_maxVelocity = 10.f;
    // Off: each agent's repulsion walks the whole flock. The sums are the same either way; the grid
    // saves work when a flock spreads wider than the repulsion range.
    bool m_useNeighbourGrid = true;

    float MaxVelocity() const { return m_maxVelocity; }

    void RegisterLeader(engine::Rigidbody* leader) { m_leader = leader; }
    engine::Rigidbody* GetLeader() const { return m_leader.Get(); }
    // Zero without a leader.
    glm::vec3 GetLeaderVelocity() const;

    // Adds the agent once (a second registration changes nothing) and gives it its object's
    // instance id. The flock's size afterwards.
    int RegisterFlockAgent(FlockAgent* agent);
    // Agents leave the flock when destroyed; this is also open to game code.
    void DeregisterFlockAgent(FlockAgent* agent);
    void ClearAgentList();
    int SizeOfFlock() const;
    const std::vector<engine::Ref<FlockAgent>>& Agents() const { return m_flockAgentPawns; }

    float RepulsiveForce(float distance) const { return m_repulsiveRange / distance; }
    glm::vec3 CumulativeRepulsiveForce(const FlockAgent& fromAgent);
    // The same sum over every agent, without the grid: the reference the grid must match.
    glm::vec3 CumulativeRepulsiveForceAllAgents(const FlockAgent& fromAgent) const;
    FlockAgent* GetClosestAgent(const FlockAgent* fromTarget) const;
    // `radius` is compared with squared distances: it acts as a squared radius.
    FlockAgent* GetClosestAgentThatCanDoSomething(const FlockAgent* fromAgent, const CanAgentDoSomething& canDoDelegate,
                                                  float radius) const;

private:
    void Prune() const;
    void Snapshot();
    glm::vec3 RepulsionFrom(const glm::vec3& from, const glm::vec3& other) const;

    engine::Ref<engine::Rigidbody> m_leader;
    mutable std::vector<engine::Ref<FlockAgent>> m_flockAgentPawns;

    // Per-frame neighbour grid.
    struct Cell {
        int64_t x, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        size_t operator()(const Cell& c) const { return std::hash<int64_t>()(c.x * 73856093 ^ c.z * 19349663); }
    };
    Cell CellOf(const glm::vec3& p) const;
    int64_t m_snapshotFrame = -1;
    uint64_t m_generation = 0, m_snapshotGeneration = ~0ull;
    float m_snapshotCellSize = 0.f;
    std::vector<glm::vec3> m_positions;                        // by registration index
    std::unordered_map<const FlockAgent*, size_t> m_indexOf;
    std::unordered_map<Cell, std::vector<size_t>, CellHash> m_grid;
    std::vector<size_t> m_candidates;
};

}  // namespace OVGameplay
