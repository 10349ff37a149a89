#pragma once
// Moments of knife play that only the presentation listens to (sounds, particles, the camera); the
// rules never wait on them.
#include <glm/vec3.hpp>

#include "engine/core/Event.h"

struct ObjectCut {
    glm::vec3 position{0.f};  // where the blade went in
    glm::vec3 normal{1.f, 0.f, 0.f};  // towards the positive half
    bool paper = false;  // a sheet rather than a block
};

class KnifeFeelEvents {
public:
    static inline engine::Event<const ObjectCut&> ObjectCutEvent;
    static inline engine::Event<glm::vec3> KnifeStabbedEvent;  // the knife struck the target, here
    static inline engine::Event<> BladeSnappedEvent;  // burnt through: the blade's tip broke off

    static void SendObjectCut(const ObjectCut& cut) {
        if (ObjectCutEvent.HasHandlers()) ObjectCutEvent.Invoke(cut);
    }
    static void SendKnifeStabbed(glm::vec3 where) {
        if (KnifeStabbedEvent.HasHandlers()) KnifeStabbedEvent.Invoke(where);
    }
    static void SendBladeSnapped() {
        if (BladeSnappedEvent.HasHandlers()) BladeSnappedEvent.Invoke();
    }
};
