#pragma once
// Small behaviours of the game's screens: the level number and name, state-bound visibility.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"

// Shows "LEVEL n" for the level being played; refreshed whenever its screen appears.
class LevelNumberLabel : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_text;
    std::string m_format = "LEVEL {}";
    void OnEnable() override { Refresh(); }
    void OnUpdate() override { Refresh(); }

private:
    void Refresh() {
        engine::ui::Text* t = m_text.Get();
        if (!t) return;
        std::string s = m_format;
        auto at = s.find("{}");
        if (at != std::string::npos) s.replace(at, 2, std::to_string(OVGameplay::GameProgressManager::CurrentLevel() + 1));
        if (s != t->m_text) t->SetText(s);
    }
};

// Shows the name of the level being played; the level loads a few frames after its start screen
// appears, so it is read every frame until then.
class LevelTitleLabel : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_text;
    void OnEnable() override { Refresh(); }
    void OnUpdate() override { Refresh(); }

private:
    void Refresh() {
        engine::ui::Text* t = m_text.Get();
        const GameManager* gm = GameManager::InstanceIfExists();
        if (!t || !gm) return;
        if (gm->LevelTitle() != t->m_text) t->SetText(gm->LevelTitle());
    }
};

// Shows its object (through a canvas group) only while the game is in one state: the heating
// controls fade out once the knife is on its way.
class ShownInState : public engine::Component {
public:
    GameStates m_state = GameStates::KNIFE_HEATING;
    void OnCreate() override {
        GameplayEvents::GameStateChangedEvent.Add(this, &ShownInState::Gameplay_GameStateChangedEvent);
        if (auto* states = GameStateManager::InstanceIfExists()) Apply(states->CurrentState());
    }
    void OnDestroy() override {
        GameplayEvents::GameStateChangedEvent.Remove(this, &ShownInState::Gameplay_GameStateChangedEvent);
    }
    void Gameplay_GameStateChangedEvent(GameStates state) { Apply(state); }

private:
    void Apply(GameStates state) {
        auto* group = GetComponent<engine::ui::CanvasGroup>();
        if (!group) group = Owner().AddComponent<engine::ui::CanvasGroup>();
        bool shown = state == m_state;
        group->m_alpha = shown ? 1.f : 0.f;
        group->m_interactable = shown;
        group->m_blocksRaycasts = shown;
    }
};
