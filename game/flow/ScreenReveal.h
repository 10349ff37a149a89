#pragma once
// Holds a screen back for a moment, then fades it in, so the camera's last shot of the level is seen
// before the panel covers it. The screen is on the stack from the start (the game's rules about
// screens are untouched); only its look and its buttons wait. Counts real time: a paused game clock
// does not keep it hidden. Hidden from its creation: a screen put up during a frame is drawn in that
// frame, before any first-frame hook of its own has run.
#include "engine/core/Component.h"

class ScreenReveal : public engine::Component {
public:
    float m_delay = 1.f;   // seconds fully hidden
    float m_fade = 0.25f;  // seconds of fade-in after that

    bool Revealed() const { return m_elapsed >= m_delay + m_fade; }

    void OnCreate() override;
    void OnUpdate() override;

private:
    void Apply();
    float m_elapsed = 0.f;
};
