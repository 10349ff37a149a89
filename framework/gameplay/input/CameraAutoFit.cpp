/*
 * Fits a centred camera rectangle, in fractions of the screen, to a fixed shape, and classifies
 * tall screens.
 */
#include "framework/gameplay/input/CameraAutoFit.h"

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"

namespace OVGameplay {

void CameraAutoFit::OnStart() {
    auto* camera = Owner().GetComponent<engine::Camera>();
    const engine::InputState& input = GetRuntime().GetInput();
    if (!camera || input.ScreenWidth() <= 0 || input.ScreenHeight() <= 0) return;
    // Below 1 the screen is too narrow: r = 0.8 gives height 0.8 with bars of 0.1 above and below.
    // Above 1 it is too wide: r = 1.25 gives width 0.8 with bars at the sides.
    const float r = (static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight())) / TARGET_ASPECT;
    if (r < 1.f)
        camera->m_viewport = {0.f, (1.f - r) / 2.f, 1.f, r};
    else
        camera->m_viewport = {(1.f - 1.f / r) / 2.f, 0.f, 1.f / r, 1.f};
}

bool CameraUtils::PlayingOnLargeDevice() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return false;
    const engine::InputState& input = rt->GetInput();
    if (input.ScreenWidth() <= 0) return false;
    return static_cast<float>(input.ScreenHeight()) / static_cast<float>(input.ScreenWidth()) > STANDARD_ASPECT;
}

}  // namespace OVGameplay
