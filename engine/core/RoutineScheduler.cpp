/*
 * Owns the started routines and steps each until it ends or is stopped. Start runs the first step
 * at once; Resume checks the wait recorded in the leaf's promise and continues those that are due.
 * Stopping removes the id from the index and destroys the frames, but the entry stays in the list
 * until a sweep, so indexes hold during a pass.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/RoutineEntry.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::RoutineScheduler(const TimeState& clock) : m_clock(clock) {}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& e : m_entries)
        if (!e->done && e->root) {
            // Destroying the root also destroys nested routines, since each awaiter in a parent's
            // frame owns its child.
            e->root.destroy();
            e->done = true;
        }
    m_entries.clear();
    m_index.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = m_nextId++;
    entry->clock = &m_clock;
    entry->owner = &owner;
    entry->root = routine.Release();
    entry->leaf = entry->root;
    // Must be set before the first resume: waits reach the clock through the entry.
    entry->root.promise().entry = entry.get();
    RoutineEntry* e = entry.get();
    m_index[e->id] = e;
    ++owner.m_routineCount;
    m_entries.push_back(std::move(entry));
    RoutineHandle handle(e->id);

    e->running = true;
    e->leaf.resume();
    e->running = false;
    // Copied out before Stop destroys the frame that holds it.
    std::exception_ptr error = e->root.done() ? e->root.promise().error : nullptr;
    if (e->root.done() || e->stopRequested) Stop(handle);
    if (error) std::rethrow_exception(error);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = m_index.find(handle.Id());
    if (it == m_index.end()) return;
    RoutineEntry* e = it->second;
    // A coroutine must not be destroyed while it runs, so a stop from inside is only noted; Start
    // or Resume carries it out after the step.
    if (e->running) {
        e->stopRequested = true;
        return;
    }
    m_index.erase(it);
    e->done = true;
    if (e->root) e->root.destroy();
    e->root = {};
    e->leaf = {};
    if (e->owner) --e->owner->m_routineCount;
}

void RoutineScheduler::StopAll(const Component& owner) {
    // Ids are gathered first, since destroying a frame runs destructors that may start or stop
    // routines.
    std::vector<uint64_t> ids;
    for (auto& e : m_entries)
        if (!e->done && e->owner == &owner) ids.push_back(e->id);
    for (uint64_t id : ids) Stop(RoutineHandle(id));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto it = m_index.find(handle.Id());
    return it != m_index.end() && !it->second->stopRequested;
}

void RoutineScheduler::Resume(bool endOfFrame) {
    // Routines started during the pass lie beyond n: they had their first step in Start and wait
    // for the next pass.
    const size_t n = m_entries.size();
    const TimeState& t = m_clock;
    auto sweep = [this] { std::erase_if(m_entries, [](const std::unique_ptr<RoutineEntry>& r) { return r->done; }); };
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = m_entries[i].get();
        if (e->done || e->running) continue;
        auto& p = e->leaf.promise();
        bool ready = false;
        switch (p.wait) {
            case Routine::WaitKind::NextFrame: ready = !endOfFrame && t.frameCount >= p.notBeforeFrame; break;
            case Routine::WaitKind::EndOfFrame: ready = endOfFrame && t.frameCount >= p.notBeforeFrame; break;
            case Routine::WaitKind::Seconds:
                ready = !endOfFrame && t.frameCount >= p.notBeforeFrame && t.time + 1e-7 >= p.until;
                break;
            case Routine::WaitKind::RealSeconds:
                ready = !endOfFrame && t.frameCount >= p.notBeforeFrame && t.realtimeSinceStartup + 1e-7 >= p.until;
                break;
            case Routine::WaitKind::Until:
                // An empty predicate counts as true, and none is called before its frame has come.
                ready = !endOfFrame && t.frameCount >= p.notBeforeFrame && (!p.predicate || p.predicate());
                break;
            case Routine::WaitKind::None: ready = !endOfFrame; break;
        }
        // The predicate may have stopped this routine, which frees the promise p refers to, so
        // done is checked before p is touched again.
        if (!ready || e->done) continue;
        p.wait = Routine::WaitKind::None;
        e->running = true;
        e->inEndOfFrame = endOfFrame;
        e->leaf.resume();
        e->inEndOfFrame = false;
        e->running = false;
        std::exception_ptr error = e->root.done() ? e->root.promise().error : nullptr;
        Component* owner = e->owner;
        if (e->root.done() || e->stopRequested) Stop(RoutineHandle(e->id));
        if (error && m_onError && owner) {
            m_onError(*owner, error);
        } else if (error) {
            // The rethrow skips the sweep at the end, so the finished entries go here.
            sweep();
            std::rethrow_exception(error);
        }
    }
    sweep();
}

}  // namespace engine
