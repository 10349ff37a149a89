#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

void InputState::PointerDown(int id, glm::vec2 position) { m_pending.push_back({Pending::Down, id, position}); }
void InputState::PointerMove(int id, glm::vec2 position) { m_pending.push_back({Pending::Move, id, position}); }
void InputState::PointerUp(int id, glm::vec2 position) { m_pending.push_back({Pending::Up, id, position}); }
void InputState::KeyDown(Key key) { m_pendingKeysDown.push_back(key); }
void InputState::KeyUp(Key key) { m_pendingKeysUp.push_back(key); }

void InputState::CancelAll() {
    m_pending.clear();
    for (auto& p : m_pointers) m_pending.push_back({Pending::Cancel, p.id, p.position});
}

const Pointer* InputState::FindPointer(int id) const {
    for (auto& p : m_pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void InputState::BeginFrame() {
    // Pointers that ended last frame are gone; the rest are stationary until told otherwise.
    std::erase_if(m_pointers, [](const Pointer& p) {
        return p.phase == PointerPhase::Ended || p.phase == PointerPhase::Canceled;
    });
    for (auto& p : m_pointers) {
        p.phase = PointerPhase::Stationary;
        p.deltaPosition = glm::vec2(0.f);
    }
    // A press and release fed within one frame: the press shows this frame, the release (and anything
    // after it for that pointer) the next, so no tap is lost.
    std::vector<Pending> carried;
    std::unordered_set<int> deferred;
    for (const Pending& e : m_pending) {
        if (deferred.count(e.id)) {
            carried.push_back(e);
            continue;
        }
        auto it = std::find_if(m_pointers.begin(), m_pointers.end(), [&](const Pointer& p) { return p.id == e.id; });
        if (e.kind == Pending::Down && it == m_pointers.end()) {
            m_pointers.push_back(Pointer{e.id, e.position, glm::vec2(0.f), PointerPhase::Began});
            m_lastPosition = e.position;
            continue;
        }
        if (it == m_pointers.end()) continue;  // move or release of an unknown pointer
        const bool ending = e.kind == Pending::Up || e.kind == Pending::Cancel;
        const bool ended = it->phase == PointerPhase::Ended || it->phase == PointerPhase::Canceled;
        // A release right after its press, or a new press right after a release: one phase per frame.
        if ((ending && it->phase == PointerPhase::Began) || (e.kind == Pending::Down && ended)) {
            deferred.insert(e.id);
            carried.push_back(e);
            continue;
        }
        if (ended) continue;
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        m_lastPosition = e.position;
        if (e.kind == Pending::Up)
            it->phase = PointerPhase::Ended;
        else if (e.kind == Pending::Cancel)
            it->phase = PointerPhase::Canceled;
        else if (it->phase == PointerPhase::Stationary)
            it->phase = PointerPhase::Moved;
    }
    m_pending = std::move(carried);

    m_keysDown.clear();
    for (Key k : m_pendingKeysDown) {
        if (!m_keysHeld.count(k)) m_keysDown.insert(k);
        m_keysHeld.insert(k);
    }
    for (Key k : m_pendingKeysUp) m_keysHeld.erase(k);
    m_pendingKeysDown.clear();
    m_pendingKeysUp.clear();
}

bool InputState::GetPointerHeld() const { return !m_pointers.empty(); }
bool InputState::GetPointerDown() const {
    return !m_pointers.empty() && m_pointers.front().phase == PointerPhase::Began;
}
bool InputState::GetPointerUp() const {
    if (m_pointers.empty()) return false;
    PointerPhase p = m_pointers.front().phase;
    return p == PointerPhase::Ended || p == PointerPhase::Canceled;
}

}  // namespace engine
