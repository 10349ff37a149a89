#include "engine/core/Ref.h"

namespace engine {
namespace {
thread_local CloneMap* t_active = nullptr;
}

CloneMap* CloneMap::Active() { return t_active; }

CloneMap::CloneMap() : m_previous(t_active) { t_active = this; }

CloneMap::~CloneMap() {
    if (t_active == this) t_active = m_previous;
}

void CloneMap::Resolve() {
    // Fix-ups assign Refs, which must not register themselves again.
    if (t_active == this) t_active = m_previous;
    auto fixups = std::move(m_fixups);
    m_fixups.clear();
    for (auto& [ref, fix] : fixups) fix(*this);
}

}  // namespace engine
