/*
 * Answers static time queries from the current runtime's state, looked up on each call. Without a
 * runtime, getters return fixed defaults and setting the scale does nothing. DeltaTime() and Now()
 * switch to the fixed clock inside a fixed step.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {
const TimeState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetTime() : nullptr;
}
}  // namespace

float Time::DeltaTime() {
    auto* s = State();
    if (!s) return 0.f;
    return s->inFixedStep ? s->fixedDeltaTime : s->deltaTime;
}
float Time::UnscaledDeltaTime() { auto* s = State(); return s ? s->unscaledDeltaTime : 0.f; }
float Time::TimeScale() { auto* s = State(); return s ? s->timeScale : 1.f; }
void Time::SetTimeScale(float scale) {
    // Negative scales are stored as 0, so -0.5 becomes 0 while 2 stays 2.
    if (Runtime* rt = Runtime::Current()) rt->GetTime().timeScale = scale < 0.f ? 0.f : scale;
}
float Time::FixedDeltaTime() { auto* s = State(); return s ? s->fixedDeltaTime : 0.02f; }
int64_t Time::FrameCount() { auto* s = State(); return s ? s->frameCount : 0; }
double Time::Now() {
    auto* s = State();
    if (!s) return 0.0;
    return s->inFixedStep ? s->fixedTime : s->time;
}
double Time::UnscaledTime() { auto* s = State(); return s ? s->unscaledTime : 0.0; }
double Time::RealtimeSinceStartup() { auto* s = State(); return s ? s->realtimeSinceStartup : 0.0; }
// Reads the frame clock even inside a fixed step, unlike Now().
double Time::TimeSinceLevelLoad() { auto* s = State(); return s ? s->time - s->sceneLoadTime : 0.0; }

}  // namespace engine
