/*
 * Feeds SDL events one at a time into the runtime: pointer and key events go to its InputState,
 * window and application events pause, resume or quit it. Positions are scaled to drawable pixels
 * and flipped to a bottom-left origin, so SetSizes has to follow the window. The mouse flag and
 * the finger table remember which pointers are down, so pointer moves and releases without a
 * matching press are dropped.
 */
#include "engine/platform/InputTranslator.h"

#include <SDL.h>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
Key MapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_F3: return Key::F3;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::Other;
    }
}
}  // namespace

void InputTranslator::SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // At least 1 on each axis, because MousePixels divides by the window size.
    m_window = glm::max(windowSize, glm::ivec2(1));
    m_drawable = glm::max(drawableSize, glm::ivec2(1));
}

glm::vec2 InputTranslator::MousePixels(int x, int y) const {
    glm::vec2 scale = glm::vec2(m_drawable) / glm::vec2(m_window);
    // The 0.5 aims at the middle of the window unit. With a 540x960 window and a 1080x1920
    // drawable, (0, 0) becomes (1, 1919).
    return {(static_cast<float>(x) + 0.5f) * scale.x, static_cast<float>(m_drawable.y) - (static_cast<float>(y) + 0.5f) * scale.y};
}

glm::vec2 InputTranslator::FingerPixels(float x, float y) const {
    // SDL gives finger positions as fractions of the window from the top left, so y = 0.25 on a
    // 960 pixel high drawable becomes 720.
    return {x * static_cast<float>(m_drawable.x), (1.f - y) * static_cast<float>(m_drawable.y)};
}

int InputTranslator::FingerPointer(int64_t finger, bool create) {
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    if (!create) return -1;
    // Tries ids from 1 up until no finger holds one: with 1 and 3 in use, 1 is taken and the
    // search stops at 2. The break comes before the loop's ++id, so the free id is kept.
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& [f, p] : m_fingers)
            if (p == id) taken = true;
        if (!taken) break;
    }
    m_fingers[finger] = id;
    return id;
}

void InputTranslator::Handle(const SDL_Event& e, Runtime& rt) {
    InputState& in = rt.GetInput();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; without this test one
        // touch would press two pointers.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_mouseDown) break;
        m_mouseDown = true;
        in.PointerDown(MOUSE_POINTER, MousePixels(e.button.x, e.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        in.PointerUp(MOUSE_POINTER, MousePixels(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
        in.PointerMove(MOUSE_POINTER, MousePixels(e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN:
        in.PointerDown(FingerPointer(e.tfinger.fingerId, true), FingerPixels(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (int id = FingerPointer(e.tfinger.fingerId, false); id >= 0) in.PointerMove(id, FingerPixels(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (int id = FingerPointer(e.tfinger.fingerId, false); id >= 0) {
            in.PointerUp(id, FingerPixels(e.tfinger.x, e.tfinger.y));
            // Erased only after PointerUp has used the id; from here the next finger may get it.
            m_fingers.erase(e.tfinger.fingerId);
        }
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        in.KeyDown(MapKey(e.key.keysym.sym));
        if (m_onKeyDown) m_onKeyDown(MapKey(e.key.keysym.sym));
        break;
    case SDL_KEYUP:
        in.KeyUp(MapKey(e.key.keysym.sym));
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            in.CancelAll();
            // Forgetting the held pointers along with CancelAll makes their late moves and
            // releases fall through the checks above.
            m_mouseDown = false;
            m_fingers.clear();
            rt.SetPaused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            rt.SetPaused(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            rt.Quit();
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        in.CancelAll();
        rt.SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        rt.SetPaused(false);
        break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        rt.Quit();
        break;
    default:
        break;
    }
}

}  // namespace engine
