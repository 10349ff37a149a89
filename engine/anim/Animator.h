#pragma once
// Plays an AnimatorController's states on the object it sits on.
//
// - Animators are advanced by AnimatorSystem in the Update phase (after routines, before the late
//   hooks), by scaled frame time (or unscaled with m_unscaledTime) × m_speed × the state's speed.
// - Play and CrossFade take effect at once: the next state-info query already reports the new
//   state; its pose is applied at the next advance.
// - Normalized time is time / clip length and keeps growing past 1 (loops wrap the pose, clips
//   that do not loop hold their last pose). A clip of length 0 reports normalized time 1.
// - Clip events fire once per pass: when the time crosses them, including a key at 0 when a state
//   starts from 0; a looping clip fires them again on every cycle.
// - During a cross-fade the current state is still the source; the destination is the "next"
//   state and becomes current when the fade completes. Curves animated by both are blended.
// - Disabling the component freezes it where it is; enabling it again continues from there.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/System.h"

#include <glm/vec3.hpp>

namespace engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;
    float normalizedTime = 0.f;
    float length = 0.f;  // clip length in seconds
    float speed = 1.f;
    bool loop = false;
    bool valid = false;  // false when the layer has no state
    bool IsName(std::string_view name) const;
};

struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 0.f;
};

class Animator : public Component {
public:
    ControllerRef m_controller;
    float m_speed = 1.f;
    bool m_unscaledTime = false;

    static int StringToHash(std::string_view name);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetController(ControllerRef controller);  // enters each layer's default state
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    int LayerCount() const;
    bool HasState(int layer, int stateHash) const;

    // Unknown states log an error and change nothing.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.f);
    void Play(int stateHash, int layer = 0, float normalizedTime = 0.f);
    void CrossFade(const std::string& stateName, float normalizedDuration, int layer = 0, float normalizedTime = 0.f);
    void CrossFade(int stateHash, float normalizedDuration, int layer = 0, float normalizedTime = 0.f);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

    // Advances by dt seconds of animation time (before speeds), firing events, then applies the pose.
    void Update(float dt);

private:
    struct Playing {
        const AnimatorStateDef* state = nullptr;
        float time = 0.f;          // seconds since the state started (speed applied)
        bool eventsFromStart = false;
    };
    struct Layer {
        Playing current;
        Playing next;
        bool fading = false;
        float fadeElapsed = 0.f;   // seconds
        float fadeDuration = 0.f;  // seconds
        bool exitTaken = false;
    };
    void EnterState(Layer& layer, const AnimatorStateDef* state, float normalizedTime);
    void StartFade(Layer& layer, const AnimatorStateDef* state, float normalizedDuration, float normalizedTime);
    void Advance(Layer& layer, float dt);
    void AdvancePlaying(Playing& p, float dt);
    void ApplyPose();
    const AnimatorStateDef* Resolve(int layer, int stateHash) const;

    std::vector<Layer> m_layerState;
    std::vector<AnimationEvent>* m_fired = nullptr;
    // Local pose of each animated object when first animated: axes a clip leaves alone are held
    // there, so a vector is always written whole (what relative UI motion relies on).
    struct BindPose {
        glm::vec3 position, euler, scale;
    };
    std::map<std::string, BindPose> m_bindPose;  // events crossed during Update, dispatched after the pose
};

// Advances every enabled animator once per frame; added by the first animator that is enabled.
class AnimatorSystem : public RuntimeSystem {
public:
    static AnimatorSystem& Ensure(Runtime& runtime);
    void Update(Runtime& runtime) override;
    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t Count() const;

private:
    std::vector<Ref<Animator>> m_animators;
};

}  // namespace engine
