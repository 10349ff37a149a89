/*
 * Moves a playhead forward each update and applies the tracks at its new time. Play and OnUpdate
 * both change m_time first and then call Evaluate, which poses transforms, switches objects and
 * fires events last, so event code sees the finished pose.
 */
#include "engine/timeline/TimelineDirector.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Time.h"

namespace engine {

void TimelineDirector::Play() {
    m_time = 0.f;
    m_playing = true;
    m_started = true;
    // Including the start lets keys at time 0 fire; later updates leave it out.
    Evaluate(0.f, true);
}

void TimelineDirector::Pause() { m_playing = false; }

void TimelineDirector::Resume() {
    if (m_started && m_time < m_duration) m_playing = true;
}

void TimelineDirector::OnUpdate() {
    if (!m_playing) return;
    const float from = m_time;
    m_time = std::min(m_time + Time::DeltaTime(), m_duration);
    // Cleared before Evaluate, so an event at the very end can call Play without being stopped
    // again.
    if (m_time >= m_duration) m_playing = false;
    if (m_time > from) Evaluate(from, false);
}

void TimelineDirector::Evaluate(float from, bool includeFrom) {
    // Kept locally because an event may restart the run and change m_time.
    const float t = m_time;
    for (TransformTrack& track : m_transformTracks) {
        Transform* target = track.target.Get();
        if (!target || track.keys.empty()) continue;
        // Finds the first key after t. Keys at 1 and 3 with t = 2.5 give u = 0.75; outside the
        // keys a and b coincide and u is 1.
        auto next = std::find_if(track.keys.begin(), track.keys.end(), [t](const TransformKey& k) { return k.time > t; });
        const TransformKey& b = next == track.keys.end() ? track.keys.back() : *next;
        const TransformKey& a = next == track.keys.begin() ? b : *(next - 1);
        const float span = b.time - a.time;
        const float u = span > 0.f ? std::clamp((t - a.time) / span, 0.f, 1.f) : 1.f;
        target->SetLocalPosition(glm::mix(a.position, b.position, u));
        target->SetLocalEulerAngles(glm::mix(a.eulerAngles, b.eulerAngles, u));
        target->SetLocalScale(glm::mix(a.scale, b.scale, u));
    }
    for (ActivationTrack& track : m_activationTracks)
        if (SceneObject* target = track.target.Get()) {
            const bool active = t >= track.start && t < track.end;
            if (target->ActiveSelf() != active) target->SetActive(active);
        }
    // Copy: a key may stop or rebuild this director.
    std::vector<EventKey> keys = m_eventKeys;
    for (const EventKey& key : keys) {
        const bool passed = (includeFrom ? key.time >= from : key.time > from) && key.time <= t;
        if (passed && key.fire) key.fire();
    }
}

}  // namespace engine
