#pragma once
// What the game screen shows of the knife's heat.
#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"
#include "game/flow/GameConfig.h"
#include "game/knife/KnifeController.h"
#include "game/knife/KnifeReport.h"

// The heat meter on the game screen: how much of the blade is hot enough to travel all the way,
// turning red as the steel nears burning through.
class HeatMeter : public engine::Component {
public:
    engine::Ref<engine::ui::Image> m_fill;
    engine::Ref<engine::ui::Text> m_label;
    void OnUpdate() override {
        KnifeReport report = KnifeReport::Read(GetRuntime());
        const GameplayConfig* config = GameplayConfig::Instance();
        float full = config && config->MinFillThreshold > 0.f ? config->MinFillThreshold : 1.f;
        float amount = std::clamp(report.effectiveFill / full, 0.f, 1.f);  // what decides the travel
        float burn = std::clamp(report.burnt / KnifeController::BURNT_TRIGGER_PERC, 0.f, 1.f);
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
