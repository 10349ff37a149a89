#pragma once
#include <cstdint>

namespace engine {

// The clock of one runtime. Read it through Time:: from game code; the runtime advances it.
struct TimeState {
    float deltaTime = 0.f;           // scaled; inside fixed hooks, the fixed step
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;    // 50 Hz physics
    float maximumDeltaTime = 1.f / 3.f;
    int64_t frameCount = 0;
    double time = 0.0;               // scaled seconds since start
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    double sceneLoadTime = 0.0;      // `time` when the current scene was loaded
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static int64_t FrameCount();
    static double Now();  // scaled game time
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static double TimeSinceLevelLoad();
};

}  // namespace engine
