#pragma once
// Small behaviours of the game's screens: the level label, state-bound visibility, the heat meter.
#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/KnifeReport.h"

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

// The heat meter on the game screen: how much of the blade is hot enough to travel all the way,
// turning red as the steel burns.
class HeatMeter : public engine::Component {
public:
    engine::Ref<engine::ui::Image> m_fill;
    engine::Ref<engine::ui::Text> m_label;
    void OnUpdate() override {
        KnifeReport report = KnifeReport::Read(GetRuntime());
        const GameplayConfig* config = GameplayConfig::Instance();
        float full = config && config->MinFillThreshold > 0.f ? config->MinFillThreshold : 1.f;
        float amount = std::clamp(report.fill / full, 0.f, 1.f);
        float burn = std::clamp(report.burnt / 0.3f, 0.f, 1.f);
        if (engine::ui::Image* fill = m_fill.Get()) {
            fill->m_fillAmount = amount;
            fill->m_color = glm::mix(glm::vec4(1.f, 0.62f, 0.16f, 1.f), glm::vec4(0.86f, 0.12f, 0.1f, 1.f), burn);
        }
        if (engine::ui::Text* label = m_label.Get()) {
            const char* text = burn > 0.6f ? "TOO HOT!" : amount >= 1.f ? "READY - PRESS GO!" : "HEAT";
            if (label->m_text != text) label->SetText(text);
        }
    }
};
