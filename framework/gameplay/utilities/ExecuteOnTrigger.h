#pragma once
// Forward trigger-enter contacts to an authored callback list, with the other collider.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"

namespace OVGameplay {

class ExecuteOnTrigger : public engine::Component {
public:
    engine::Event<engine::Collider&> m_events;
    void OnTriggerEnter(engine::Collider& other) override { m_events.Invoke(other); }
};

class ExecuteOnTrigger2D : public engine::Component {
public:
    engine::Event<engine::Collider2D&> m_events;
    void OnTriggerEnter2D(engine::Collider2D& other) override { m_events.Invoke(other); }
};

}  // namespace OVGameplay
