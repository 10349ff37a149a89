/*
 * Scales the pointer by screen width alone: on a screen 1000 pixels wide, (500, 1500) becomes
 * (0.5, 1.5).
 */
#include "framework/gameplay/input/InputExtension.h"

#include "engine/core/Runtime.h"

namespace OVGameplay {

glm::vec2 InputExtension::unescaledMousePosition() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt || rt->GetInput().ScreenWidth() <= 0) return glm::vec2(0.f);
    const engine::InputState& input = rt->GetInput();
    return input.PointerPosition() / static_cast<float>(input.ScreenWidth());
}

}  // namespace OVGameplay
