#pragma once
// A backend or simulation that hooks into the frame loop (physics, rendering, audio, input).
namespace engine {

class Runtime;
class SceneObject;

class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual void SampleInput(Runtime&) {}
    virtual void FixedStep(Runtime&, float /*dt*/) {}  // after the fixed hooks of one step
    virtual void Update(Runtime&) {}                    // after the routines, before late hooks
    virtual void Render(Runtime&) {}
    virtual void FrameEnd(Runtime&) {}
    virtual void ObjectDestroyed(Runtime&, SceneObject&) {}
    virtual void Pause(Runtime&, bool /*paused*/) {}
    virtual void Shutdown(Runtime&) {}
};

}  // namespace engine
