#pragma once
// Base of the scene-resident singletons, one per derived type T.
//
// - The first instance to run its creation hook becomes the instance, survives scene loads and runs
//   Init() exactly once. A later duplicate destroys its object at once.
// - Instance() finds a live one among the loaded objects, or creates an object carrying one; while
//   the application quits it creates nothing and returns nullptr.
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine {

template <class T>
class SceneSingleton : public Component {
public:
    static T* Instance() {
        if (T* t = s_instance.Get()) return t;
        Runtime* rt = Runtime::Current();
        if (!rt) return nullptr;
        if (T* found = rt->template FindObjectOfType<T>(true)) {
            if (!found->IsDestroyed()) {
                // Built by a scene or template builder still running: its creation hook (and Init)
                // would wait for the builder's end; they run now.
                rt->RunHooksNow(found->Owner());
                if (T* t = s_instance.Get()) return t;
                // Found before its creation hook ran (an inactive object): it is the one.
                s_instance = Ref<T>(found);
                return found;
            }
        }
        if (rt->IsQuitting()) return nullptr;
        SceneObject* object = rt->CreateObject(TypeName());
        // Inside a builder the new object's hooks would wait too: the instance must be ready now.
        rt->RunHooksNow(*object);
        object->template AddComponent<T>();
        return s_instance.Get();
    }
    static T* InstanceIfExists() { return s_instance.Get(); }
    static bool HasInstance() { return static_cast<bool>(s_instance); }

    void OnCreate() override {
        T* self = static_cast<T*>(this);
        if (T* current = s_instance.Get(); current && current != self) {
            GetRuntime().DestroyImmediate(&Owner());
            return;
        }
        s_instance = Ref<T>(self);
        GetRuntime().SurviveSceneLoads(&Owner());
        if (!m_initialised) {
            m_initialised = true;
            Init();
        }
    }

protected:
    virtual void Init() {}

private:
    static std::string TypeName() {
        std::string n = typeid(T).name();
        // Itanium names start with the length; drop it for a readable object name.
        size_t i = 0;
        while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
        return i < n.size() ? n.substr(i) : n;
    }
    static inline Ref<T> s_instance;
    bool m_initialised = false;
};

}  // namespace engine
