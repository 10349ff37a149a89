#pragma once
// A table-driven finite-state machine owned and stepped by another object. States are the values
// 0 .. n − 1 of a game-defined enumeration; each has optional enter, update and exit callables.
// SetState only records the next state: the change happens in the next Update, which runs
// exit(old), enter(new), then update(new), and restarts the state time.
#include <functional>
#include <type_traits>
#include <vector>

namespace OVGameplay {

class StateMachine {
public:
    using Function = std::function<void()>;

    template <class E>
        requires std::is_enum_v<E>
    explicit StateMachine(E stateCount) : StateMachine(static_cast<int>(stateCount), false) {}
    explicit StateMachine(int stateCount, bool debug = false);

    // A state outside 0 .. n − 1 is refused with a log line.
    void RegisterState(int state, Function onEnter, Function onUpdate, Function onExit);
    void SetState(int state);
    bool IsState(int state) const { return m_currentState == state; }
    int GetState() const { return m_currentState; }
    int GetLastState() const { return m_lastState; }
    float GetStateTime() const { return m_time; }
    void Update();
    static void Execute(const Function& f) {
        if (f) f();
    }

    template <class E>
        requires std::is_enum_v<E>
    void RegisterState(E state, Function onEnter, Function onUpdate, Function onExit) {
        RegisterState(static_cast<int>(state), std::move(onEnter), std::move(onUpdate), std::move(onExit));
    }
    template <class E>
        requires std::is_enum_v<E>
    void SetState(E state) {
        SetState(static_cast<int>(state));
    }
    template <class E>
        requires std::is_enum_v<E>
    bool IsState(E state) const {
        return IsState(static_cast<int>(state));
    }

private:
    bool InRange(int state) const { return state >= 0 && state < static_cast<int>(m_onEnterFunc.size()); }
    const Function& Slot(const std::vector<Function>& table, int state) const;

    int m_currentState = -1;
    int m_NextState = -1;
    int m_lastState = -1;
    bool m_debug = false;
    std::vector<Function> m_onEnterFunc, m_onExitFunc, m_onUpdateFunc;
    float m_time = 0.f;
};

}  // namespace OVGameplay
