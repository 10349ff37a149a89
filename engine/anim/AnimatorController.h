#pragma once
// A controller: layers of named states, each playing a clip at a speed, optionally leaving by an
// exit transition to a next state.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class Runtime;

struct AnimatorStateDef {
    std::string name;
    int nameHash = 0;   // Animator::StringToHash(name)
    ClipRef clip;       // null: an empty state of length 0
    float speed = 1.f;
    bool loop = false;  // loops when this or the clip says so
    // Exit transition: when the normalized time reaches exitTime, cross-fade into `next` over
    // `exitDuration` (normalized to this state's length). No transition when `next` is empty.
    std::string next;
    float exitTime = 1.f;
    float exitDuration = 0.f;

    bool Loops() const { return loop || (clip && clip->loop); }
    float Length() const { return clip ? clip->length : 0.f; }
};

struct AnimatorLayerDef {
    std::string name = "Base Layer";
    std::string defaultState;  // first state when empty
    std::vector<AnimatorStateDef> states;

    const AnimatorStateDef* Find(int nameHash) const;
    const AnimatorStateDef* Find(const std::string& name) const;
};

class AnimatorController {
public:
    std::string m_name;
    std::vector<AnimatorLayerDef> m_layers;

    // Builder API: adds to layer 0 (created when missing) and returns the new state for tweaking.
    AnimatorStateDef& AddState(std::string name, ClipRef clip, float speed = 1.f, bool loop = false);
    AnimatorStateDef& AddState(int layer, std::string name, ClipRef clip, float speed = 1.f, bool loop = false);
    AnimatorStateDef* FindState(const std::string& name, int layer = 0);
    // Checks that every exit transition names a state of its layer; logs and returns false if not.
    bool Validate() const;
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

// JSON form (clips inline or by resource path, read through Runtime::LoadResource):
// {"name":"Popup","layers":[{"name":"Base Layer","default":"Intro","states":[
//    {"name":"Intro","clip":"anim/clips/popup_intro.json","speed":1,"loop":false,
//     "next":"Idle","exitTime":1,"exitDuration":0},
//    {"name":"Idle","clip":{ …inline clip… }}]}]}
// A missing resource or bad JSON logs an error and gives null.
ControllerRef ParseControllerJson(Runtime& runtime, const std::string& json, const std::string& sourceName = {});
ControllerRef LoadController(Runtime& runtime, const std::string& resourcePath);
ClipRef LoadClip(Runtime& runtime, const std::string& resourcePath);

}  // namespace engine
