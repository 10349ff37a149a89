#pragma once
// Small behaviours of the game's screens: the level number and name, state-bound visibility.
#include <string>
#include <utility>
#include <vector>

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

// A card of advice that changes with the level: the first level explains the game, later ones
// go round the other tips, so the start screen does not repeat itself every level.
struct LevelTip {
    std::string title;
    std::string text;
};
class LevelTipCard : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_title;
    engine::Ref<engine::ui::Text> m_text;
    std::vector<LevelTip> m_tips;  // the first is the level-one explanation
    void OnEnable() override { Refresh(); }
    void OnUpdate() override { Refresh(); }

    // The tip for a 0-based level: the first for level 0, then the others in turn.
    static size_t TipIndex(int level, size_t count) {
        if (count <= 1 || level <= 0) return 0;
        return 1 + static_cast<size_t>(level - 1) % (count - 1);
    }

private:
    void Refresh() {
        if (m_tips.empty()) return;
        const LevelTip& tip = m_tips[TipIndex(OVGameplay::GameProgressManager::CurrentLevel(), m_tips.size())];
        if (engine::ui::Text* t = m_title.Get(); t && t->m_text != tip.title) t->SetText(tip.title);
        if (engine::ui::Text* t = m_text.Get(); t && t->m_text != tip.text) t->SetText(tip.text);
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
