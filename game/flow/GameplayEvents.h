#pragma once
// Static event hub of the knife game. Subscribe in a creation hook, unsubscribe in the destruction hook:
//   GameplayEvents::GameStateChangedEvent.Add(this, &KnifeController::Gameplay_GameStateChangedEvent);
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/flow/GameStates.h"

class GameplayEvents {
public:
    using BasicDelegate = engine::Event<>;
    using GameStateDelegate = engine::Event<GameStates>;

    static inline GameStateDelegate GameStateChangedEvent;
    static inline BasicDelegate KnifeStoppedEvent;
    static inline BasicDelegate KnifeSlicedObjectEvent;
    static inline BasicDelegate LevelComplete;
    static inline BasicDelegate StageComplete;
    static inline BasicDelegate GameOver;
    static inline BasicDelegate RestartedGame;
    static inline BasicDelegate GameStarted;

    static void SendGameStateChangedEvent(GameStates state) {
        if (GameStateChangedEvent.HasHandlers()) GameStateChangedEvent.Invoke(state);
    }
    static void SendKnifeStoppedEvent() { Raise(KnifeStoppedEvent); }
    static void SendKnifeSlicedObjectEvent() { Raise(KnifeSlicedObjectEvent); }
    static void SendLevelCompleteEvent() { Raise(LevelComplete); }
    static void SendStageCompleteEvent() { Raise(StageComplete); }
    static void SendGameOverEvent() { Raise(GameOver); }
    static void SendRestartGameEvent() { Raise(RestartedGame); }
    static void SendGameStartedEvent() { Raise(GameStarted); }

private:
    static void Raise(BasicDelegate& e) {
        if (e.HasHandlers()) e.Invoke();
    }
};

// Placed on any object: carries the one notification that a capture sequence finished.
class CPICompletedEvent : public engine::Component {
public:
    using BasicDelegate = engine::Event<>;
    static inline BasicDelegate CPILevelComplete;

    static void SendLevelCompleteEvent() {
        if (CPILevelComplete.HasHandlers()) CPILevelComplete.Invoke();
    }
    // Bound in scenes to an animation or timeline event, or a button.
    void TriggerCompleteEvent() { SendLevelCompleteEvent(); }
};
