#include "game/knife/DifficultyReport.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"

DifficultyTable DifficultyTable::From(std::vector<float> skills, const std::vector<std::pair<int, float>>& needed,
                                      const std::vector<TuningRun>& runs) {
    DifficultyTable table;
    table.skills = std::move(skills);
    for (const auto& [level, need] : needed) {
        LevelTuningRow row;
        row.level = level;
        row.needed = need;
        for (size_t s = 0; s < table.skills.size(); ++s) {
            float fill = 0.f;
            int count = 0, wins = 0;
            for (const TuningRun& r : runs)
                if (r.level == level && r.skill == s) {
                    fill += r.effectiveFill;
                    wins += r.complete;
                    ++count;
                }
            row.reached.push_back(count ? fill / static_cast<float>(count) : 0.f);
            row.winRate.push_back(count ? static_cast<float>(wins) / static_cast<float>(count) : 0.f);
        }
        table.levels.push_back(std::move(row));
    }
    return table;
}

std::string DifficultyTable::Text() const {
    std::string out = "level  needed";
    for (float s : skills) out += fmt::format("  fill@{:.2f}  win@{:.2f}", s, s);
    out += "\n";
    for (const LevelTuningRow& row : levels) {
        out += fmt::format("{:5d}  {:6.2f}", row.level, row.needed);
        for (size_t s = 0; s < skills.size(); ++s) out += fmt::format("  {:9.2f}  {:7.0f}%", row.reached[s], row.winRate[s] * 100.f);
        out += "\n";
    }
    return out;
}

glm::vec3 DifficultyTable::SkillColour(size_t index, size_t count) {
    const float t = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.f;
    return glm::mix(glm::vec3(40, 110, 230), glm::vec3(235, 90, 30), t);
}

namespace {

struct Canvas {
    engine::ImageData image;
    void Dot(int x, int y, glm::vec3 c) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
        p[3] = 255;
    }
    void Disc(glm::vec2 at, float radius, glm::vec3 c) {
        for (int y = static_cast<int>(at.y - radius); y <= static_cast<int>(at.y + radius); ++y)
            for (int x = static_cast<int>(at.x - radius); x <= static_cast<int>(at.x + radius); ++x)
                if (glm::distance(glm::vec2(x, y), at) <= radius) Dot(x, y, c);
    }
    // Every `dash` pixels on, then as many off; 0: solid.
    void Line(glm::vec2 a, glm::vec2 b, float width, glm::vec3 c, float dash = 0.f) {
        const float length = glm::distance(a, b);
        const int steps = std::max(1, static_cast<int>(length));
        for (int i = 0; i <= steps; ++i) {
            const float along = length * static_cast<float>(i) / static_cast<float>(steps);
            if (dash > 0.f && static_cast<int>(along / dash) % 2 == 1) continue;
            Disc(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps)), width * 0.5f, c);
        }
    }
};

}  // namespace

engine::ImageData DifficultyTable::Chart(int width, int height) const {
    Canvas canvas;
    canvas.image.width = width;
    canvas.image.height = height;
    canvas.image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    float top = 1.2f;
    for (const LevelTuningRow& row : levels) {
        top = std::max(top, row.needed);
        for (float f : row.reached) top = std::max(top, f);
    }
    const float margin = 0.08f * static_cast<float>(std::min(width, height));
    const glm::vec2 lo(margin, static_cast<float>(height) - margin), hi(static_cast<float>(width) - margin, margin);
    const size_t n = levels.size();
    auto at = [&](size_t i, float fill) {
        const float x = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
        return glm::vec2(glm::mix(lo.x, hi.x, x), glm::mix(lo.y, hi.y, std::max(0.f, fill) / top));
    };
    // Grid: a line every 0.1 of fill, darker at whole numbers; a tick per level.
    for (int k = 0; k <= static_cast<int>(top * 10.f); ++k) {
        const float f = static_cast<float>(k) / 10.f;
        canvas.Line({lo.x, at(0, f).y}, {hi.x, at(0, f).y}, 1.f, k % 10 == 0 ? glm::vec3(150) : glm::vec3(225));
    }
    for (size_t i = 0; i < n; ++i) canvas.Line({at(i, 0.f).x, lo.y}, {at(i, 0.f).x, lo.y + margin * 0.2f}, 2.f, glm::vec3(120));
    canvas.Line(lo, {hi.x, lo.y}, 2.f, glm::vec3(60));
    canvas.Line(lo, {lo.x, hi.y}, 2.f, glm::vec3(60));
    const float stroke = std::max(2.f, static_cast<float>(width) / 300.f);
    for (size_t s = 0; s < skills.size(); ++s) {
        const glm::vec3 colour = SkillColour(s, skills.size());
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n) canvas.Line(at(i, levels[i].reached[s]), at(i + 1, levels[i + 1].reached[s]), stroke, colour);
            canvas.Disc(at(i, levels[i].reached[s]), stroke * (1.f + 2.f * levels[i].winRate[s]), colour);
        }
    }
    for (size_t i = 0; i + 1 < n; ++i)
        canvas.Line(at(i, levels[i].needed), at(i + 1, levels[i + 1].needed), stroke * 1.5f, glm::vec3(20), stroke * 4.f);
    if (n == 1) canvas.Disc(at(0, levels[0].needed), stroke * 2.f, glm::vec3(20));
    return canvas.image;
}

float NeededFill(engine::Runtime& runtime, const char* endTag, float knifeReach) {
    GameManager* gm = GameManager::InstanceIfExists();
    engine::SceneObject* trigger = runtime.FindWithTag(endTag);
    auto* box = trigger ? trigger->GetComponent<engine::BoxCollider>() : nullptr;
    const float distance = gm ? gm->GetLevelDistance() : 0.f;
    if (!box || distance <= 0.f) return -1.f;
    const engine::Transform& t = trigger->GetTransform();
    const float nearZ = t.TransformPoint(box->Center() - glm::vec3(0.f, 0.f, box->Size().z * 0.5f)).z;
    return (nearZ - gm->StartPos().z - knifeReach) / distance;
}
