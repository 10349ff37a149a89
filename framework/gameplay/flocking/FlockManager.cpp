/*
 * Holds the flock's agents and leader, and answers how strongly an agent is pushed by its
 * neighbours and which agent is nearest. With the grid enabled, the first push query in a frame
 * copies the agents' positions into a snapshot sorted into square cells, and later queries reuse
 * it. The snapshot is rebuilt when the frame, the generation counter or the cell size changes, so
 * code that alters the agent list must raise m_generation. Distances ignore height.
 */
#include "framework/gameplay/flocking/FlockManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/gameplay/flocking/FlockAgent.h"

namespace OVGameplay {

namespace {
glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.f;
    return v;
}
float FlatDistance2(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
}  // namespace

glm::vec3 FlockManager::GetLeaderVelocity() const {
    engine::Rigidbody* leader = m_leader.Get();
    return leader ? leader->Velocity() : glm::vec3(0.f);
}

void FlockManager::Prune() const {
    std::erase_if(m_flockAgentPawns, [](const engine::Ref<FlockAgent>& a) { return !a; });
}

// Registering an agent twice changes nothing, and null only prunes. The return value is the
// flock's size in every case, so it does not tell whether the agent was added.
int FlockManager::RegisterFlockAgent(FlockAgent* agent) {
    Prune();
    if (agent && std::none_of(m_flockAgentPawns.begin(), m_flockAgentPawns.end(), [&](const auto& a) { return a.Get() == agent; })) {
        m_flockAgentPawns.emplace_back(agent);
        agent->SetId(agent->Owner().InstanceId());
        ++m_generation;
    }
    return static_cast<int>(m_flockAgentPawns.size());
}

void FlockManager::DeregisterFlockAgent(FlockAgent* agent) {
    std::erase_if(m_flockAgentPawns, [&](const engine::Ref<FlockAgent>& a) { return a.Is(agent) || !a; });
    ++m_generation;
}

void FlockManager::ClearAgentList() {
    m_flockAgentPawns.clear();
    ++m_generation;
}

int FlockManager::SizeOfFlock() const {
    Prune();
    return static_cast<int>(m_flockAgentPawns.size());
}

// The limit is ten times the repulsive range: a range of 2 compares against 400, or 20 units. The
// test is a negated less-than so that a NaN distance is refused as well.
glm::vec3 FlockManager::RepulsionFrom(const glm::vec3& from, const glm::vec3& other) const {
    const glm::vec3 h = Flat(other - from);
    const float d2 = h.x * h.x + h.z * h.z;
    // Only the square is needed to reject far agents; the root only for those in range. Agents on
    // the same spot push nothing.
    if (!(d2 < 100.f * m_repulsiveRange * m_repulsiveRange) || d2 == 0.f) return glm::vec3(0.f);
    const float d = std::sqrt(d2);
    // h points towards the other agent, so the minus sign turns a positive force into a push away
    // from it.
    return -RepulsiveForce(d) * (h / d);
}

glm::vec3 FlockManager::CumulativeRepulsiveForceAllAgents(const FlockAgent& fromAgent) const {
    const glm::vec3 from = fromAgent.GetTransform().Position();
    glm::vec3 sum(0.f);
    for (const auto& ref : m_flockAgentPawns) {
        const FlockAgent* other = ref.Get();
        if (!other || other == &fromAgent) continue;
        sum += RepulsionFrom(from, other->GetTransform().Position());
    }
    return sum;
}

// Rounds down, not towards zero, so cells on both sides of the origin have equal width. With a
// cell size of 20, x = 25 falls in cell 1 and x = -5 in cell -1.
FlockManager::Cell FlockManager::CellOf(const glm::vec3& p) const {
    // Clamped so that a far-flung agent cannot overflow the conversion; it only shares a cell.
    auto index = [&](float v) { return static_cast<int64_t>(std::clamp(std::floor(v / m_snapshotCellSize), -1e15f, 1e15f)); };
    return Cell{index(p.x), index(p.z)};
}

void FlockManager::Snapshot() {
    // Pruning first guarantees that the references read below are not empty.
    Prune();
    m_snapshotFrame = engine::Time::FrameCount();
    m_snapshotGeneration = m_generation;
    // Equal to the reach of the push, which is what lets a query look no further than the adjacent
    // cells.
    m_snapshotCellSize = 10.f * std::abs(m_repulsiveRange);
    m_positions.clear();
    m_indexOf.clear();
    m_grid.clear();
    for (size_t i = 0; i < m_flockAgentPawns.size(); ++i) {
        const FlockAgent* a = m_flockAgentPawns[i].Get();
        m_positions.push_back(a->GetTransform().Position());
        m_indexOf[a] = i;
    }
    const bool finite = std::isfinite(m_snapshotCellSize) && m_snapshotCellSize > 0.f;
    // A zero or non-finite size cannot divide positions into cells; the grid stays empty and
    // queries walk all positions instead.
    if (!finite) return;
    // Agents with a non-finite position are left out of the grid. RepulsionFrom would give zero
    // for them anyway.
    for (size_t i = 0; i < m_positions.size(); ++i)
        if (std::isfinite(m_positions[i].x) && std::isfinite(m_positions[i].z)) m_grid[CellOf(m_positions[i])].push_back(i);
}

glm::vec3 FlockManager::CumulativeRepulsiveForce(const FlockAgent& fromAgent) {
    if (!m_useNeighbourGrid) return CumulativeRepulsiveForceAllAgents(fromAgent);
    if (m_snapshotFrame != engine::Time::FrameCount() || m_snapshotGeneration != m_generation ||
        m_snapshotCellSize != 10.f * std::abs(m_repulsiveRange))
        Snapshot();
    auto self = m_indexOf.find(&fromAgent);
    // An agent that is not in the snapshot is measured from its live position.
    const glm::vec3 from = self != m_indexOf.end() ? m_positions[self->second] : fromAgent.GetTransform().Position();
    if (m_grid.empty() || !std::isfinite(from.x) || !std::isfinite(from.z)) {
        glm::vec3 sum(0.f);
        for (size_t i = 0; i < m_positions.size(); ++i)
            if (self == m_indexOf.end() || i != self->second) sum += RepulsionFrom(from, m_positions[i]);
        return sum;
    }
    // Everything in range lies in the 3 × 3 cells around the agent's own.
    const Cell c = CellOf(from);
    m_candidates.clear();
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dz = -1; dz <= 1; ++dz)
            if (auto it = m_grid.find(Cell{c.x + dx, c.z + dz}); it != m_grid.end())
                m_candidates.insert(m_candidates.end(), it->second.begin(), it->second.end());
    // For an agent outside the snapshot this is one past the last index, so no entry is skipped as
    // itself.
    const size_t selfIndex = self == m_indexOf.end() ? m_positions.size() : self->second;
    glm::vec3 sum(0.f);
    // A packed flock has most agents nearby: then a walk over the snapshot in order is cheaper than
    // sorting the candidates into that order.
    if (m_candidates.size() * 4 > m_positions.size()) {
        for (size_t i = 0; i < m_positions.size(); ++i)
            if (i != selfIndex) sum += RepulsionFrom(from, m_positions[i]);
        return sum;
    }
    // Float addition depends on order. Adding in ascending index order matches the full walk,
    // whose extra agents contribute zero, so the sum does not depend on the path taken.
    std::sort(m_candidates.begin(), m_candidates.end());
    for (size_t i : m_candidates)
        if (i != selfIndex) sum += RepulsionFrom(from, m_positions[i]);
    return sum;
}

FlockAgent* FlockManager::GetClosestAgent(const FlockAgent* fromTarget) const {
    // No condition and an infinite radius leave distance as the only criterion.
    return GetClosestAgentThatCanDoSomething(fromTarget, nullptr, std::numeric_limits<float>::infinity());
}

FlockAgent* FlockManager::GetClosestAgentThatCanDoSomething(const FlockAgent* fromAgent, const CanAgentDoSomething& canDoDelegate,
                                                            float radius) const {
    if (!fromAgent) return nullptr;
    const glm::vec3 from = fromAgent->GetTransform().Position();
    FlockAgent* best = nullptr;
    float bestD2 = std::numeric_limits<float>::infinity();
    // Loops over a copy, so the delegate may register or remove agents without invalidating the
    // iteration.
    for (const auto& ref : std::vector<engine::Ref<FlockAgent>>(m_flockAgentPawns)) {
        FlockAgent* other = ref.Get();
        if (!other || other == fromAgent) continue;
        if (canDoDelegate && !canDoDelegate(*other)) continue;
        const float d2 = FlatDistance2(other->GetTransform().Position(), from);
        // The strict comparison lets the agent listed first win a tie.
        if (d2 < bestD2 && d2 < radius) {
            best = other;
            bestD2 = d2;
        }
    }
    return best;
}

}  // namespace OVGameplay
