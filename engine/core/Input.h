#pragma once
// Per-frame pointer and key state. Backends (the window, scripted tests, the autoplay bot) feed it
// between frames; game code reads it. Pixels have their origin at the bottom left of the screen.
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

struct Pointer {
    int id = 0;
    glm::vec2 position{0.f};
    glm::vec2 deltaPosition{0.f};
    PointerPhase phase = PointerPhase::Began;
};

enum class Key { Escape, Back, Space, Enter, F3, Left, Right, Up, Down, Other };

class InputState {
public:
    // Feeding (between frames). A press and release in the same frame still shows as Began then Ended.
    void PointerDown(int id, glm::vec2 position);
    void PointerMove(int id, glm::vec2 position);
    void PointerUp(int id, glm::vec2 position);
    void CancelAll();  // every held pointer ends as Canceled (no click), e.g. when focus is lost
    void KeyDown(Key key);
    void KeyUp(Key key);
    void SetScreenSize(int width, int height) { m_screenWidth = width; m_screenHeight = height; }

    // Called by the runtime at the input phase: turns what was fed into this frame's state.
    void BeginFrame();

    // Reading.
    int PointerCount() const { return static_cast<int>(m_pointers.size()); }
    const Pointer& GetPointer(int index) const { return m_pointers.at(static_cast<size_t>(index)); }
    const std::vector<Pointer>& Pointers() const { return m_pointers; }
    const Pointer* FindPointer(int id) const;
    // Mouse-style reading of the primary pointer: the one pressed first of those now down (a second
    // finger neither starts nor ends it). Held: any pointer is down.
    bool GetPointerHeld() const;
    bool GetPointerDown() const;
    bool GetPointerUp() const;
    // The primary pointer's position; where the last pointer was when none is down.
    glm::vec2 PointerPosition() const { return m_pointers.empty() ? m_lastPosition : m_pointers.front().position; }
    bool GetKey(Key key) const { return m_keysHeld.count(key) != 0; }
    bool GetKeyDown(Key key) const { return m_keysDown.count(key) != 0; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }

private:
    struct Pending {
        enum Kind { Down, Move, Up, Cancel } kind;
        int id;
        glm::vec2 position;
    };
    std::vector<Pending> m_pending;
    std::vector<Pointer> m_pointers;
    std::vector<Key> m_pendingKeysDown, m_pendingKeysUp;
    std::unordered_set<Key> m_keysHeld, m_keysDown;
    glm::vec2 m_lastPosition{0.f};
    int m_screenWidth = 540;
    int m_screenHeight = 960;
};

}  // namespace engine
