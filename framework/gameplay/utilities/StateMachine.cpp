/*
 * Steps a state machine whose three callable tables are indexed by state number. SetState stores a
 * request and Update carries it out, so several requests between two updates collapse into the
 * last one, and requesting the current state cancels a pending change.
 */
#include "framework/gameplay/utilities/StateMachine.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace OVGameplay {

StateMachine::StateMachine(int stateCount, bool debug) : m_debug(debug) {
    // A zero or negative count gives empty tables, and then every state is refused.
    const size_t n = stateCount > 0 ? static_cast<size_t>(stateCount) : 0;
    m_onEnterFunc.resize(n);
    m_onExitFunc.resize(n);
    m_onUpdateFunc.resize(n);
}

const StateMachine::Function& StateMachine::Slot(const std::vector<Function>& table, int state) const {
    // Static, so the returned reference stays valid after the call; Execute skips an empty
    // function.
    static const Function none;
    return InRange(state) ? table[static_cast<size_t>(state)] : none;
}

void StateMachine::RegisterState(int state, Function onEnter, Function onUpdate, Function onExit) {
    if (!InRange(state)) {
        engine::Log::Error("StateMachine: state " + std::to_string(state) + " is outside 0.." +
                           std::to_string(static_cast<int>(m_onEnterFunc.size()) - 1) + "; not registered");
        return;
    }
    const auto i = static_cast<size_t>(state);
    m_onEnterFunc[i] = std::move(onEnter);
    m_onUpdateFunc[i] = std::move(onUpdate);
    m_onExitFunc[i] = std::move(onExit);
}

void StateMachine::SetState(int state) {
    if (!InRange(state)) {
        engine::Log::Error("StateMachine: state " + std::to_string(state) + " is outside 0.." +
                           std::to_string(static_cast<int>(m_onEnterFunc.size()) - 1) + "; ignored");
        return;
    }
    m_NextState = state;
    if (m_debug) engine::Log::Info("SET From " + std::to_string(m_currentState) + " to " + std::to_string(m_NextState));
}

void StateMachine::Update() {
    // Time is added before the change, so the exit callable still sees the old state's full time,
    // this frame included.
    m_time += engine::Time::DeltaTime();
    if (m_currentState != m_NextState) {
        // Copies: a callable may re-register its own slot while it runs.
        if (m_currentState >= 0) Execute(Function(Slot(m_onExitFunc, m_currentState)));
        if (m_debug) engine::Log::Info("From " + std::to_string(m_currentState) + " to " + std::to_string(m_NextState));
        m_lastState = m_currentState;
        // m_NextState is read again here, so a SetState made by the exit callable redirects this
        // change; one made by the enter callable waits for the next Update.
        m_currentState = m_NextState;
        Execute(Function(Slot(m_onEnterFunc, m_currentState)));
        // Cleared after enter has run: enter still reads the old state's time, and the first
        // update reads 0.
        m_time = 0.f;
    }
    if (m_currentState >= 0) Execute(Function(Slot(m_onUpdateFunc, m_currentState)));
}

}  // namespace OVGameplay
