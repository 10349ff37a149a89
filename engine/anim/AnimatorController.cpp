/*
 * Builds animator controllers, which are layers of named states with a clip and an optional exit
 * to another state. LoadController reads the text and ParseControllerJson turns it into layers
 * through AddState, fetching clips by path or parsing them in place. Validate runs last, once the
 * states that exits refer to exist. Names are hashed as states are added, so lookups work by name
 * or by hash.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// The first match wins, so a second state of the same name in a layer is never found. The pointer
// leads into the states vector and is invalidated when that vector grows.
const AnimatorStateDef* AnimatorLayerDef::Find(int nameHash) const {
    for (auto& s : states)
        if (s.nameHash == nameHash) return &s;
    return nullptr;
}

const AnimatorStateDef* AnimatorLayerDef::Find(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

AnimatorStateDef& AnimatorController::AddState(std::string name, ClipRef clip, float speed, bool loop) {
    return AddState(0, std::move(name), std::move(clip), speed, loop);
}

// Creates the layers up to the given index: asking for layer 2 on an empty controller makes 0, 1
// and 2. Use the returned reference before adding another state, since the vector may reallocate.
AnimatorStateDef& AnimatorController::AddState(int layer, std::string name, ClipRef clip, float speed, bool loop) {
    if (layer < 0) throw std::out_of_range("AnimatorController::AddState: negative layer");
    while (static_cast<int>(m_layers.size()) <= layer) m_layers.emplace_back();
    AnimatorStateDef s;
    // Hash first: the next line moves the name away.
    s.nameHash = Animator::StringToHash(name);
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    s.loop = loop;
    // States are looked up by pointer while playing: a controller is built fully before use.
    m_layers[static_cast<size_t>(layer)].states.push_back(std::move(s));
    return m_layers[static_cast<size_t>(layer)].states.back();
}

AnimatorStateDef* AnimatorController::FindState(const std::string& name, int layer) {
    if (layer < 0 || layer >= static_cast<int>(m_layers.size())) return nullptr;
    // The cast only removes the const that Find adds; this method is itself non-const and the
    // layers are its own.
    return const_cast<AnimatorStateDef*>(m_layers[static_cast<size_t>(layer)].Find(name));
}

// Carries on after a failure so that one run logs every bad exit. An exit must name a state of the
// same layer, and an empty one means there is no exit.
bool AnimatorController::Validate() const {
    bool ok = true;
    for (auto& layer : m_layers)
        for (auto& s : layer.states)
            if (!s.next.empty() && !layer.Find(s.next)) {
                Log::Error("animator controller '" + m_name + "': state '" + s.name + "' exits to unknown state '" + s.next + "'");
                ok = false;
            }
    return ok;
}

// The path is also passed as the source name, so a clip without a "name" is called by its path.
ClipRef LoadClip(Runtime& runtime, const std::string& resourcePath) {
    std::string bytes;
    if (!runtime.LoadResource(resourcePath, bytes)) {
        Log::Error("animation clip at resource path '" + resourcePath + "' is missing or unreadable");
        return nullptr;
    }
    return ParseClipJson(bytes, resourcePath);
}

ControllerRef ParseControllerJson(Runtime& runtime, const std::string& json, const std::string& sourceName) {
    auto fail = [&](const std::string& why) -> ControllerRef {
        Log::Error("animator controller '" + sourceName + "': " + why);
        return nullptr;
    };
    std::string error;
    const std::optional<nlohmann::json> parsed = ParseJsonText(json, error);
    if (!parsed) return fail("not a JSON object: " + error);
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return fail("not a JSON object");
    try {
        auto controller = std::make_shared<AnimatorController>();
        controller->m_name = j.value("name", sourceName);
        int index = 0;
        for (auto& l : j.at("layers")) {
            // The layer is added before its states, so AddState finds this index already present
            // and the name and default set here belong to it.
            controller->m_layers.emplace_back();
            controller->m_layers.back().name = l.value("name", "Base Layer");
            controller->m_layers.back().defaultState = l.value("default", "");
            for (auto& s : l.at("states")) {
                ClipRef clip;
                // A state may leave out its clip and keeps a null one, but a clip that is given
                // and can't be loaded fails the whole controller.
                if (s.contains("clip")) {
                    const auto& c = s.at("clip");
                    // A string is a resource path; anything else is an inline clip, written back
                    // to text so that ParseClipJson handles both forms.
                    clip = c.is_string() ? LoadClip(runtime, c.get<std::string>()) : ParseClipJson(c.dump(), sourceName);
                    if (!clip) return fail("state '" + s.value("name", "") + "' has no usable clip");
                }
                AnimatorStateDef& def =
                    controller->AddState(index, s.at("name").get<std::string>(), clip, s.value("speed", 1.f), s.value("loop", false));
                def.next = s.value("next", "");
                def.exitTime = s.value("exitTime", 1.f);
                def.exitDuration = s.value("exitDuration", 0.f);
            }
            ++index;
        }
        // Has to wait for all layers, because a state may exit to one listed after it. Validate
        // has already logged the details, so fail isn't used here.
        if (!controller->Validate()) return nullptr;
        return controller;
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
}

ControllerRef LoadController(Runtime& runtime, const std::string& resourcePath) {
    std::string bytes;
    if (!runtime.LoadResource(resourcePath, bytes)) {
        Log::Error("animator controller at resource path '" + resourcePath + "' is missing or unreadable");
        return nullptr;
    }
    return ParseControllerJson(runtime, bytes, resourcePath);
}

}  // namespace engine
