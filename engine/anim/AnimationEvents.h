#pragma once
// Named callbacks that clip events call on the components of the animated object.
//
// A component type registers its operations once (e.g. from a function-local static in its
// constructor); when a clip event fires, every active and enabled component of the animator's
// object that is of (or derives from) a registered type with that name is called. Being per type,
// this keeps working for cloned templates and whatever the order the components were added.
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"

namespace engine {

class AnimationEvents {
public:
    using Call = std::function<void(Component&, const AnimationEvent&)>;

    template <class T>
    static void Register(const std::string& name, void (T::*method)()) {
        Add(name, typeid(T), [](Component& c) { return IsA<T>(c); },
            [method](Component& c, const AnimationEvent&) { (static_cast<T&>(c).*method)(); });
    }
    template <class T>
    static void Register(const std::string& name, void (T::*method)(const AnimationEvent&)) {
        Add(name, typeid(T), [](Component& c) { return IsA<T>(c); },
            [method](Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*method)(e); });
    }
    // Calls the named operation on every matching component of the object; returns how many ran.
    static int Dispatch(SceneObject& object, const AnimationEvent& event);
    static bool IsRegistered(const std::string& name);

private:
    static void Add(const std::string& name, std::type_index type, std::function<bool(Component&)> matches, Call call);
};

}  // namespace engine
