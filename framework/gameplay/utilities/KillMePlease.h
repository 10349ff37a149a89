#pragma once
// Destroys its own object m_killTime seconds (scaled) after its creation hook, or after its first
// frame when m_onAwake is off.
#include "engine/core/Component.h"

namespace OVGameplay {

class KillMePlease : public engine::Component {
public:
    bool m_onAwake = true;
    float m_killTime = 0.f;

    void OnCreate() override;
    void OnStart() override;
};

}  // namespace OVGameplay
