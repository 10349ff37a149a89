#pragma once
// Letterboxes or pillarboxes the camera on its object to the game's fixed aspect ratio, once, in
// its first frame.
#include "engine/core/Component.h"

namespace OVGameplay {

class CameraAutoFit : public engine::Component {
public:
    static constexpr float TARGET_ASPECT = 0.56097174f;  // width ÷ height
    void OnStart() override;
};

// Screen shape queries.
class CameraUtils {
public:
    static constexpr float STANDARD_ASPECT = 1.8f;  // height ÷ width
    // The screen is taller than STANDARD_ASPECT (false without a runtime or a sized screen).
    static bool PlayingOnLargeDevice();
};

}  // namespace OVGameplay
