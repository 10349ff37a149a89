/*
 * Moves each layer's state through its clip, writes the resulting pose to the scene objects and
 * then sends out the clip events that were passed. AnimatorSystem::Update calls Animator::Update
 * for each enabled animator; that advances the layers, collects events through m_fired, applies
 * the pose and dispatches last. Play and CrossFade only rewrite a layer's entry in m_layerState.
 * Layers point straight at states owned by m_controller, so they have to be rebuilt when the
 * controller is replaced.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// A missing state or a clip of no length counts as finished, so an exit with exitTime 1 can leave
// it on the first advance.
float NormalizedOf(const AnimatorStateDef* s, float time) {
    float len = s ? s->Length() : 0.f;
    return len > 0.f ? time / len : 1.f;
}

float PoseTime(const AnimatorStateDef& s, float time) {
    float len = s.Length();
    if (len <= 0.f) return 0.f;
    if (s.Loops()) {
        // fmod keeps the sign of its input: at -0.25 s in a 1 s clip it gives -0.25, which is
        // moved up to 0.75. A time of exactly len wraps to 0, so a loop shows its first pose
        // there.
        float t = std::fmod(time, len);
        return t < 0.f ? t + len : t;
    }
    return std::clamp(time, 0.f, len);
}

// Events of the clip crossed moving from t0 to t1 seconds: [t0, t1) per pass, an event at the very
// end of a clip when the pass reaches it.
void CrossedEvents(const AnimatorStateDef& s, float t0, float t1, bool firstAdvance, std::vector<AnimationEvent>& out) {
    const AnimationClip* clip = s.clip.get();
    if (!clip || clip->events.empty() || t1 < t0) return;
    const float len = clip->length;
    if (len <= 0.f) {
        // With no length there is no span to cross, so the events go out together on the first
        // advance after the state is entered.
        if (firstAdvance)
            for (auto& e : clip->events) out.push_back(e);
        return;
    }
    if (!s.Loops()) {
        if (t0 >= len) return;
        float end = std::min(t1, len);
        // In a 1 s clip, going from 0.9 to 1.2 gives end = 1, and the second test lets through an
        // event at exactly 1, which the half-open range would miss. The next call starts past the
        // end and returns above.
        for (auto& e : clip->events)
            if (e.time >= t0 && (e.time < end || (end >= len && e.time >= len))) out.push_back(e);
        return;
    }
    // The start is made relative to its cycle. From 0.9 to 2.2 in a 1 s clip the passes cover
    // [0.9, 1], [0, 1] and [0, 0.2).
    float cycle = std::floor(t0 / len);
    float a = t0 - cycle * len;
    for (int guard = 0; guard < 1000; ++guard) {
        float end = t1 - cycle * len;  // may pass the end of this cycle
        bool passesEnd = end >= len;
        for (auto& e : clip->events)
            if (e.time >= a && (e.time < std::min(end, len) || (passesEnd && e.time >= len))) out.push_back(e);
        // Landing exactly on the end stops here; the next call begins at 0 of the following cycle
        // and fires the events at 0 then.
        if (!passesEnd || end == len) break;
        cycle += 1.f;
        a = 0.f;
    }
}

struct PoseTarget {
    std::optional<float> position[3], rotation[3], scale[3], color[4];
    std::optional<float> groupAlpha, active;
};

void Sample(const AnimatorStateDef& s, float time, std::map<std::pair<std::string, AnimProperty>, float>& out) {
    if (!s.clip) return;
    float t = PoseTime(s, time);
    for (auto& c : s.clip->curves) out[{c.path, c.property}] = c.curve.Evaluate(t);
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const { return valid && Animator::StringToHash(name) == shortNameHash; }

int Animator::StringToHash(std::string_view name) {
    // FNV-1a, 32 bits.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::OnCreate() {
    // m_controller can be assigned directly, leaving the layers unbuilt. When the counts already
    // agree the layers are kept, so a state started by an earlier Play goes on.
    if (m_controller && m_layerState.size() != m_controller->m_layers.size()) SetController(m_controller);
}

void Animator::OnEnable() { AnimatorSystem::Ensure(GetRuntime()).Add(this); }

void Animator::OnDisable() {
    if (auto* s = GetRuntime().GetSystem<AnimatorSystem>()) s->Remove(this);
}

void Animator::OnDestroy() {
    if (auto* s = GetRuntime().GetSystem<AnimatorSystem>()) s->Remove(this);
}

void Animator::SetController(ControllerRef controller) {
    m_controller = std::move(controller);
    m_layerState.assign(m_controller ? m_controller->m_layers.size() : 0, Layer{});
    if (!m_controller) return;
    for (size_t i = 0; i < m_layerState.size(); ++i) {
        const AnimatorLayerDef& def = m_controller->m_layers[i];
        const AnimatorStateDef* first = def.defaultState.empty() ? (def.states.empty() ? nullptr : &def.states.front())
                                                                 : def.Find(def.defaultState);
        // An unknown or missing default leaves the layer without a state; Advance and ApplyPose
        // skip it until Play gives it one.
        if (first) EnterState(m_layerState[i], first, 0.f);
    }
}

int Animator::LayerCount() const { return m_controller ? static_cast<int>(m_controller->m_layers.size()) : 0; }

bool Animator::HasState(int layer, int stateHash) const { return Resolve(layer, stateHash) != nullptr; }

// A non-null result also proves that m_controller is set and layer is in range, which Play and
// CrossFade rely on when they index without checking.
const AnimatorStateDef* Animator::Resolve(int layer, int stateHash) const {
    if (!m_controller || layer < 0 || layer >= static_cast<int>(m_controller->m_layers.size())) return nullptr;
    return m_controller->m_layers[static_cast<size_t>(layer)].Find(stateHash);
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!Resolve(layer, StringToHash(stateName))) {
        Log::Error("animator: no state '" + stateName + "' on layer " + std::to_string(layer), &Owner());
        return;
    }
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    const AnimatorStateDef* s = Resolve(layer, stateHash);
    if (!s) {
        Log::Error("animator: no state with hash " + std::to_string(stateHash) + " on layer " + std::to_string(layer), &Owner());
        return;
    }
    // Makes the index below valid when m_controller was assigned without SetController.
    if (m_layerState.size() != m_controller->m_layers.size()) m_layerState.resize(m_controller->m_layers.size());
    EnterState(m_layerState[static_cast<size_t>(layer)], s, normalizedTime);
}

void Animator::CrossFade(const std::string& stateName, float normalizedDuration, int layer, float normalizedTime) {
    if (!Resolve(layer, StringToHash(stateName))) {
        Log::Error("animator: no state '" + stateName + "' on layer " + std::to_string(layer), &Owner());
        return;
    }
    CrossFade(StringToHash(stateName), normalizedDuration, layer, normalizedTime);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTime) {
    const AnimatorStateDef* s = Resolve(layer, stateHash);
    if (!s) {
        Log::Error("animator: no state with hash " + std::to_string(stateHash) + " on layer " + std::to_string(layer), &Owner());
        return;
    }
    if (m_layerState.size() != m_controller->m_layers.size()) m_layerState.resize(m_controller->m_layers.size());
    StartFade(m_layerState[static_cast<size_t>(layer)], s, normalizedDuration, normalizedTime);
}

void Animator::EnterState(Layer& layer, const AnimatorStateDef* state, float normalizedTime) {
    // normalizedTime 0.5 on a 2 s clip starts at 1 s; a state of length 0 starts at 0 whatever is
    // asked. The last field marks the first advance for CrossedEvents.
    layer.current = Playing{state, normalizedTime * state->Length(), true};
    layer.next = Playing{};
    layer.fading = false;
    layer.fadeElapsed = layer.fadeDuration = 0.f;
    layer.exitTaken = false;
}

void Animator::StartFade(Layer& layer, const AnimatorStateDef* state, float normalizedDuration, float normalizedTime) {
    const AnimatorStateDef* from = layer.current.state;
    // The duration is a fraction of the source state's length (the destination's when the source
    // has none); nothing to fade from, or no time to fade in, is a plain switch.
    float base = from && from->Length() > 0.f ? from->Length() : state->Length();
    // With a 2 s source, 0.25 gives a fade of 0.5 s.
    float seconds = normalizedDuration * base;
    if (!from || seconds <= 0.f) {
        EnterState(layer, state, normalizedTime);
        return;
    }
    // A fade already running is replaced: its destination is dropped and the new blend starts from
    // current at full weight.
    layer.next = Playing{state, normalizedTime * state->Length(), true};
    layer.fading = true;
    layer.fadeElapsed = 0.f;
    layer.fadeDuration = seconds;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(m_layerState.size())) return info;
    const Playing& p = m_layerState[static_cast<size_t>(layer)].current;
    if (!p.state) return info;
    info = {p.state->nameHash, NormalizedOf(p.state, p.time), p.state->Length(), p.state->speed, p.state->Loops(), true};
    return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(m_layerState.size())) return info;
    const Layer& l = m_layerState[static_cast<size_t>(layer)];
    if (!l.fading || !l.next.state) return info;
    const Playing& p = l.next;
    info = {p.state->nameHash, NormalizedOf(p.state, p.time), p.state->Length(), p.state->speed, p.state->Loops(), true};
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(m_layerState.size()) && m_layerState[static_cast<size_t>(layer)].fading;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (layer < 0 || layer >= static_cast<int>(m_layerState.size())) return out;
    const Layer& l = m_layerState[static_cast<size_t>(layer)];
    if (l.current.state && l.current.state->clip) {
        float w = l.fading && l.fadeDuration > 0.f ? 1.f - std::clamp(l.fadeElapsed / l.fadeDuration, 0.f, 1.f) : 1.f;
        out.push_back({l.current.state->clip.get(), w});
    }
    return out;
}

void Animator::AdvancePlaying(Playing& p, float dt) {
    if (!p.state) return;
    float t0 = p.time;
    p.time += dt * p.state->speed;
    if (m_fired) CrossedEvents(*p.state, t0, p.time, p.eventsFromStart, *m_fired);
    p.eventsFromStart = false;
}

// dt already includes m_speed but not the state's speed, so fades run by the animator's clock and
// not by either clip's.
void Animator::Advance(Layer& layer, float dt) {
    if (!layer.current.state) return;
    AdvancePlaying(layer.current, dt);
    if (layer.fading) {
        AdvancePlaying(layer.next, dt);
        layer.fadeElapsed += dt;
        if (layer.fadeElapsed >= layer.fadeDuration) {
            // The destination keeps the time it gained while fading in. Its own exit is first
            // tested on the next advance, because this branch returns.
            layer.current = layer.next;
            layer.next = Playing{};
            layer.fading = false;
            layer.exitTaken = false;
        }
        return;
    }
    const AnimatorStateDef& s = *layer.current.state;
    if (s.next.empty() || layer.exitTaken) return;
    float nt = NormalizedOf(&s, layer.current.time);
    if (nt < s.exitTime) return;
    // Set before the lookup: a target that cannot be found is then tried once and the state plays
    // on, instead of being searched for every frame.
    layer.exitTaken = true;
    // The layer's index comes from its address, so layer must be an element of m_layerState and
    // not a copy.
    const AnimatorStateDef* target = m_controller->m_layers[static_cast<size_t>(&layer - m_layerState.data())].Find(s.next);
    if (!target) return;
    if (s.exitDuration > 0.f && s.Length() > 0.f) {
        StartFade(layer, target, s.exitDuration, 0.f);
        return;
    }
    // Carry the time past the exit point into the next state, so chains keep their rhythm.
    float over = s.Length() > 0.f && s.speed > 0.f ? (nt - s.exitTime) * s.Length() / s.speed : 0.f;
    // For a 2 s state at speed 2 with exitTime 1 that reached 1.05, over is 0.05 * 2 / 2 = 0.05 s.
    // AdvancePlaying then applies the new state's speed, and events it crosses join this update's
    // list. A further exit waits for the next advance.
    EnterState(layer, target, 0.f);
    if (over > 0.f) AdvancePlaying(layer.current, over);
}

void Animator::Update(float dt) {
    if (!m_controller) return;
    if (m_layerState.size() != m_controller->m_layers.size()) SetController(m_controller);
    std::vector<AnimationEvent> fired;
    // Points at a local, so it has to be cleared before this call ends.
    m_fired = &fired;
    for (Layer& layer : m_layerState) Advance(layer, dt * m_speed);
    m_fired = nullptr;
    ApplyPose();
    // Events last: a handler may play another state or destroy the object.
    Ref<SceneObject> self(&Owner());
    for (auto& e : fired) {
        // A handler may have freed this animator, so the loop uses only locals and looks the
        // object up anew before each event.
        SceneObject* o = self.Get();
        if (!o || o->IsDestroyed()) break;
        AnimationEvents::Dispatch(*o, e);
    }
}

void Animator::ApplyPose() {
    std::map<std::string, PoseTarget> targets;
    for (const Layer& layer : m_layerState) {
        if (!layer.current.state) continue;
        std::map<std::pair<std::string, AnimProperty>, float> from, to;
        Sample(*layer.current.state, layer.current.time, from);
        if (layer.fading && layer.next.state) {
            Sample(*layer.next.state, layer.next.time, to);
            float w = layer.fadeDuration > 0.f ? std::clamp(layer.fadeElapsed / layer.fadeDuration, 0.f, 1.f) : 1.f;
            // Activation cannot blend: the destination's value holds from the start of the fade.
            for (auto& [key, v] : to) {
                // At w = 0.25 a source of 10 and a destination of 20 give 12.5. A property only
                // the destination animates takes its full value at once; one only the source
                // animates stays unblended until the fade ends.
                auto it = from.find(key);
                if (it == from.end() || key.second == AnimProperty::Active) from[key] = v;
                else it->second += (v - it->second) * w;
            }
        }
        // Layers are written in order without weights, so a later layer wins for a property that
        // both animate.
        for (auto& [key, v] : from) {
            PoseTarget& t = targets[key.first];
            // Relies on the order of AnimProperty: 0-2 position, 3-5 rotation, 6-8 scale, 9-12
            // colour. Value 4 lands in rotation[1].
            int p = static_cast<int>(key.second);
            if (p <= 2) t.position[p] = v;
            else if (p <= 5) t.rotation[p - 3] = v;
            else if (p <= 8) t.scale[p - 6] = v;
            else if (p <= 12) t.color[p - 9] = v;
            else if (key.second == AnimProperty::GroupAlpha) t.groupAlpha = v;
            else t.active = v;
        }
    }
    for (auto& [path, pose] : targets) {
        Transform* tr = path.empty() ? &GetTransform() : GetTransform().Find(path);
        if (!tr) continue;
        // Recorded before the first write below and kept per path, so animated values are not
        // mistaken for the rest pose.
        auto bind = m_bindPose.find(path);
        if (bind == m_bindPose.end())
            bind = m_bindPose.emplace(path, BindPose{tr->LocalPosition(), tr->LocalEulerAngles(), tr->LocalScale()}).first;
        // With a bind position of (5, 7, 0) and only x animated to 9, the result is (9, 7, 0).
        auto merge = [](glm::vec3 v, const std::optional<float>* parts) {
            for (int i = 0; i < 3; ++i)
                if (parts[i]) v[i] = *parts[i];
            return v;
        };
        if (pose.position[0] || pose.position[1] || pose.position[2]) tr->SetLocalPosition(merge(bind->second.position, pose.position));
        if (pose.rotation[0] || pose.rotation[1] || pose.rotation[2]) tr->SetLocalEulerAngles(merge(bind->second.euler, pose.rotation));
        if (pose.scale[0] || pose.scale[1] || pose.scale[2]) tr->SetLocalScale(merge(bind->second.scale, pose.scale));
        SceneObject& o = tr->Owner();
        // Colour has no bind pose: channels without a curve keep whatever the graphic holds now.
        if (pose.color[0] || pose.color[1] || pose.color[2] || pose.color[3])
            if (auto* g = o.GetComponent<ui::Graphic>())
                for (int i = 0; i < 4; ++i)
                    if (pose.color[i]) g->m_color[i] = *pose.color[i];
        if (pose.groupAlpha)
            if (auto* group = o.GetComponent<ui::CanvasGroup>()) group->m_alpha = *pose.groupAlpha;
        if (pose.active) {
            // Sampled values are floats, so anything above 0.5 counts as on. SetActive is called
            // only on a change, not every frame.
            bool on = *pose.active > 0.5f;
            if (o.ActiveSelf() != on) o.SetActive(on);
        }
    }
}

AnimatorSystem& AnimatorSystem::Ensure(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<AnimatorSystem>()) return *s;
    return *runtime.AddSystem<AnimatorSystem>();
}

void AnimatorSystem::Add(Animator* animator) {
    // A second entry would advance the animator twice a frame.
    for (auto& r : m_animators)
        if (r.Get() == animator) return;
    m_animators.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    // Also sweeps out refs whose animator is gone. Removing one that is no longer listed finds no
    // match, so OnDisable and OnDestroy can both call this.
    std::erase_if(m_animators, [&](const Ref<Animator>& r) { return r.Is(animator) || !r; });
}

size_t AnimatorSystem::Count() const {
    size_t n = 0;
    for (auto& r : m_animators) n += static_cast<bool>(r);
    return n;
}

void AnimatorSystem::Update(Runtime& runtime) {
    const TimeState& time = runtime.GetTime();
    // The copy also keeps the loop valid when an event handler enables or disables animators,
    // which changes m_animators.
    auto animators = m_animators;  // animators enabled while updating start next frame
    for (auto& r : animators) {
        Animator* a = r.Get();
        // Checked at its turn, since an earlier animator's event may have destroyed or disabled
        // this one.
        if (!a || a->IsDestroyed() || !a->IsActiveAndEnabled()) continue;
        a->Update(a->m_unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    }
}

}  // namespace engine
