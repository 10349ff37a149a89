#include "game/knife/HeatMeter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/core/Runtime.h"
#include "game/flow/GameConfig.h"
#include "game/knife/BlowTorchController.h"
#include "game/knife/DifficultyReport.h"
#include "game/knife/KnifeController.h"
#include "game/knife/KnifeReport.h"

namespace {

int Percent(float share) { return static_cast<int>(std::lround(std::max(0.f, share) * 100.f)); }

}  // namespace

std::string HeatMeter::Label(float effectiveFill, float need, bool tooHot) {
    if (tooHot) return fmt::format("TOO HOT! {}%", Percent(effectiveFill));
    if (effectiveFill >= need) return fmt::format("READY {}% - PRESS GO!", Percent(effectiveFill));
    return fmt::format("HEAT {}% - TARGET {}%", Percent(effectiveFill), Percent(need));
}

void HeatMeter::MakeMark() {
    engine::ui::Image* fill = m_fill.Get();
    if (m_mark.Get() || !fill) return;
    engine::SceneObject* mark = GetRuntime().CreateObject("TargetMark", &fill->GetTransform());
    auto* rect = mark->AddComponent<engine::ui::RectTransform>();
    rect->m_pivot = {0.5f, 0.5f};
    rect->SetAnchors({0.f, 0.f}, {0.f, 1.f});
    rect->m_sizeDelta = {8.f, 26.f};  // a notch standing out above and below the bar
    rect->SetAnchoredPosition({0.f, 0.f});
    auto* image = mark->AddComponent<engine::ui::Image>();
    image->m_color = {1.f, 1.f, 1.f, 0.95f};
    image->m_raycastTarget = false;
    mark->SetActive(false);  // until the level's need is known
    m_mark = rect;
}

void HeatMeter::OnUpdate() {
    MakeMark();
    engine::Runtime& rt = GetRuntime();
    const KnifeReport report = KnifeReport::Read(rt);
    const GameplayConfig* config = GameplayConfig::Instance();
    // The bar spans a thoroughly heated blade's fill: later levels ask for heat past the threshold.
    const float threshold = config && config->MinFillThreshold > 0.f ? config->MinFillThreshold : 1.f;
    auto* knife = rt.FindObjectOfType<KnifeController>();
    if (m_need < 0.f && knife) m_need = NeededFill(rt, KnifeController::END_OF_LEVEL_TAG, knife->m_tipReach);

    // Warn while the held flame nears the heat that paints burnt steel, and when the blade is nearly
    // burnt through; the bar reddens with the flame's heat and the burn.
    const float burn = std::clamp(report.burnt / (KnifeController::BURNT_TRIGGER_PERC * WARN_BURN_SHARE), 0.f, 1.f);
    float heat = 0.f;
    bool hotFlame = false;
    if (auto* torch = rt.FindObjectOfType<BlowTorchController>(); torch && torch->m_mouseDown && torch->m_inputEnabled) {
        heat = torch->m_burningHeat > 0.f ? std::clamp(torch->m_colourLerp / torch->m_burningHeat, 0.f, 1.f) : 0.f;
        hotFlame = torch->m_colourLerp >= torch->m_burningHeat - torch->m_heatSpeed * WARN_SECONDS;
    }
    const bool tooHot = hotFlame || burn >= 1.f;
    const float warn = std::max(burn, heat * heat);

    if (engine::ui::Image* fill = m_fill.Get()) {
        fill->m_fillAmount = std::clamp(report.effectiveFill / FULL_FILL, 0.f, 1.f);  // what decides the travel
        fill->m_color = glm::mix(glm::vec4(1.f, 0.62f, 0.16f, 1.f), glm::vec4(0.86f, 0.12f, 0.1f, 1.f), warn);
    }
    if (engine::ui::RectTransform* mark = m_mark.Get()) {
        const bool known = m_need >= 0.f;
        if (mark->Owner().ActiveSelf() != known) mark->Owner().SetActive(known);
        const float x = std::clamp(m_need / FULL_FILL, 0.f, 1.f);
        mark->SetAnchors({x, 0.f}, {x, 1.f});
    }
    if (engine::ui::Text* label = m_label.Get()) {
        // Before the level's need is known, the fill that travels the whole level is the target.
        const std::string text = Label(report.effectiveFill, m_need >= 0.f ? m_need : threshold, tooHot);
        if (label->m_text != text) label->SetText(text);
    }
}
