/*
 * Turns a list of tuning runs into per-level averages and presents them as aligned text or as a
 * chart drawn pixel by pixel into an RGBA image. From builds the rows, and both Text and Chart
 * index each row by skill, so they rely on it having one entry per skill. The chart maps levels
 * and values to pixels through a few small functions shared by grid, curves and labels.
 * Separately, two functions measure the loaded level: the z of its finish line, and from that the
 * fill the knife needs to get there.
 */
#include "game/knife/DifficultyReport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextRasterizer.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/knife/CutResistance.h"
#include "game/knife/KnifeController.h"

// Goes through the runs once for each pair of level and skill. Two runs with fills 0.8 (won) and
// 0.6 (lost) give a mean fill of 0.7 and a win rate of 0.5. A pair without runs gets 0 for both,
// which keeps the vectors as long as the skills; runs of a level absent from `needed` are ignored.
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
        // Three places: past the fourteenth level the need rises by a few thousandths a level.
        out += fmt::format("{:5d}  {:6.3f}", row.level, row.needed);
        for (size_t s = 0; s < skills.size(); ++s) out += fmt::format("  {:9.3f}  {:7.0f}%", row.reached[s], row.winRate[s] * 100.f);
        out += "\n";
    }
    return out;
}

// Blends evenly from blue to orange in 0..255 channels: the middle one of three skills gets
// (137.5, 100, 130). A single skill takes the blue end, which also avoids dividing by zero.
glm::vec3 DifficultyTable::SkillColour(size_t index, size_t count) {
    const float t = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.f;
    return glm::mix(glm::vec3(40, 110, 230), glm::vec3(235, 90, 30), t);
}

namespace {

// Drawing surface over a row-by-row image of four bytes per pixel. Shapes and text are clipped
// pixel by pixel, so callers may draw across the edges; the pixel buffer must already be sized to
// width times height.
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
        // About one disc per pixel of length; the minimum of one step keeps the divisions below
        // valid when both ends coincide.
        const int steps = std::max(1, static_cast<int>(length));
        for (int i = 0; i <= steps; ++i) {
            const float along = length * static_cast<float>(i) / static_cast<float>(steps);
            // With a dash of 8, discs centred from 0 up to 8 pixels along are drawn and those from
            // 8 up to 16 skipped. Each disc's radius reaches a little into the gap.
            if (dash > 0.f && static_cast<int>(along / dash) % 2 == 1) continue;
            Disc(glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps)), width * 0.5f, c);
        }
    }
    // Text whose anchor point (0 left or top .. 1 right or bottom) sits at `at`; nothing without fonts.
    // Returns the text's width.
    int Label(const std::string& text, glm::vec2 at, int pixelSize, glm::vec3 c, glm::vec2 anchor) {
        engine::TextRasterizer& fonts = engine::TextRasterizer::Shared();
        engine::ImageData glyphs;
        if (!fonts.Available() || !fonts.Rasterize(text, pixelSize, false, false, glyphs)) return 0;
        // The anchor shifts the text back by its share of the size: 40 pixels wide with anchor 0.5
        // starts 20 pixels left of `at`.
        const int x0 = static_cast<int>(std::lround(at.x - anchor.x * static_cast<float>(glyphs.width)));
        const int y0 = static_cast<int>(std::lround(at.y - anchor.y * static_cast<float>(glyphs.height)));
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x) {
                const int px = x0 + x, py = y0 + y;
                if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
                // The glyph's alpha serves as coverage, blending the ink into what is already
                // drawn; the target's own alpha is left as it was.
                const float a = glyphs.rgba[(static_cast<size_t>(y) * static_cast<size_t>(glyphs.width) + static_cast<size_t>(x)) * 4 + 3] / 255.f;
                if (a <= 0.f) continue;
                uint8_t* p = &image.rgba[(static_cast<size_t>(py) * static_cast<size_t>(image.width) + static_cast<size_t>(px)) * 4];
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(glm::mix(static_cast<float>(p[k]), c[k], a)));
            }
        return glyphs.width;
    }
};

}  // namespace

// Draws back to front: grids and axes, the skill curves, the dashed need over them, then the
// labels and the key. Every row must hold a value for each skill.
engine::ImageData DifficultyTable::Chart(int width, int height) const {
    Canvas canvas;
    canvas.image.width = width;
    canvas.image.height = height;
    // Filling every byte with 255 gives an opaque white background.
    canvas.image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    float top = 1.2f;
    for (const LevelTuningRow& row : levels) {
        // The scale grows with the largest value, so no curve leaves the top of its panel.
        top = std::max(top, row.needed);
        for (float f : row.reached) top = std::max(top, f);
    }
    const float margin = 0.08f * static_cast<float>(std::min(width, height));
    const float left = margin, right = static_cast<float>(width) - margin;
    // Two panels over the same levels: the fill above, the win rate below.
    const float fillTop = margin, fillBottom = margin + (static_cast<float>(height) - 2.f * margin) * 0.55f;
    const float winTop = fillBottom + margin * 0.6f, winBottom = static_cast<float>(height) - margin;
    const size_t n = levels.size();
    auto xAt = [&](size_t i) {
        // A lone level sits in the middle, as there is no span to divide by.
        const float x = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
        return glm::mix(left, right, x);
    };
    // Image y grows downward, so the blend runs from the bottom edge to the top one: a fill of 0.6
    // with a top of 1.2 lands halfway up.
    auto fillAt = [&](size_t i, float fill) { return glm::vec2(xAt(i), glm::mix(fillBottom, fillTop, std::max(0.f, fill) / top)); };
    auto winAt = [&](size_t i, float rate) { return glm::vec2(xAt(i), glm::mix(winBottom, winTop, std::clamp(rate, 0.f, 1.f))); };

    // Grids: a line every 0.1 of fill, darker at whole numbers; every 25 % of wins; a tick per level.
    for (int k = 0; k <= static_cast<int>(top * 10.f); ++k) {
        const float y = fillAt(0, static_cast<float>(k) / 10.f).y;
        canvas.Line({left, y}, {right, y}, 1.f, k % 10 == 0 ? glm::vec3(150) : glm::vec3(225));
    }
    for (int k = 0; k <= 4; ++k) {
        const float y = winAt(0, static_cast<float>(k) / 4.f).y;
        canvas.Line({left, y}, {right, y}, 1.f, k % 2 == 0 ? glm::vec3(175) : glm::vec3(225));
    }
    for (size_t i = 0; i < n; ++i) canvas.Line({xAt(i), winBottom}, {xAt(i), winBottom + margin * 0.2f}, 2.f, glm::vec3(120));
    for (float bottom : {fillBottom, winBottom}) canvas.Line({left, bottom}, {right, bottom}, 2.f, glm::vec3(60));
    canvas.Line({left, fillBottom}, {left, fillTop}, 2.f, glm::vec3(60));
    canvas.Line({left, winBottom}, {left, winTop}, 2.f, glm::vec3(60));
    const float stroke = std::max(2.f, static_cast<float>(width) / 300.f);
    for (size_t s = 0; s < skills.size(); ++s) {
        const glm::vec3 colour = SkillColour(s, skills.size());
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 < n) {
                canvas.Line(fillAt(i, levels[i].reached[s]), fillAt(i + 1, levels[i + 1].reached[s]), stroke, colour);
                canvas.Line(winAt(i, levels[i].winRate[s]), winAt(i + 1, levels[i + 1].winRate[s]), stroke, colour);
            }
            // The radius runs from one stroke at no wins to three strokes when every run is won.
            canvas.Disc(fillAt(i, levels[i].reached[s]), stroke * (1.f + 2.f * levels[i].winRate[s]), colour);
            canvas.Disc(winAt(i, levels[i].winRate[s]), stroke * 1.5f, colour);
        }
    }
    for (size_t i = 0; i + 1 < n; ++i)
        canvas.Line(fillAt(i, levels[i].needed), fillAt(i + 1, levels[i + 1].needed), stroke * 1.5f, glm::vec3(20), stroke * 4.f);
    // One level has no segment to draw, so its need is shown as a dot.
    if (n == 1) canvas.Disc(fillAt(0, levels[0].needed), stroke * 2.f, glm::vec3(20));

    // Labels: fill every 0.2 and wins every 50 % on the left, the level under its tick (thinned out
    // when crowded), and a key across the top.
    const int text = std::max(9, static_cast<int>(margin * 0.28f));
    const glm::vec3 ink(70);
    for (int k = 0; k <= static_cast<int>(top * 10.f); k += 2)
        canvas.Label(fmt::format("{:.1f}", static_cast<float>(k) / 10.f), {left - margin * 0.12f, fillAt(0, k / 10.f).y}, text, ink,
                     {1.f, 0.5f});
    for (int k = 0; k <= 2; ++k)
        canvas.Label(fmt::format("{}%", k * 50), {left - margin * 0.12f, winAt(0, static_cast<float>(k) / 2.f).y}, text, ink, {1.f, 0.5f});
    const float spacing = n > 1 ? (right - left) / static_cast<float>(n - 1) : right - left;
    // A label is given 2.5 text sizes of room: at 17 pixels that is 42.5, so levels 20 pixels
    // apart get every third one labelled.
    const size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil(static_cast<float>(text) * 2.5f / std::max(1.f, spacing))));
    for (size_t i = 0; i < n; i += every)
        canvas.Label(std::to_string(levels[i].level), {xAt(i), winBottom + margin * 0.25f}, text, ink, {0.5f, 0.f});
    canvas.Label("level", {(left + right) * 0.5f, winBottom + margin * 0.55f}, text, ink, {0.5f, 0.f});
    canvas.Label("fill", {left, fillTop - margin * 0.18f}, text, ink, {0.5f, 1.f});
    canvas.Label("wins", {left, winTop - margin * 0.18f}, text, ink, {0.5f, 1.f});
    // x is a cursor along the key: each entry moves it past its swatch, a gap, the width Label
    // returned and another gap. Without fonts that width is 0 and the swatches simply move closer.
    float x = left + margin * 0.5f;
    const float keyY = margin * 0.4f, swatch = margin * 0.5f;
    canvas.Line({x, keyY}, {x + swatch, keyY}, stroke * 1.5f, glm::vec3(20), stroke * 4.f);
    x += swatch + static_cast<float>(text) * 0.4f;
    x += static_cast<float>(canvas.Label("needed", {x, keyY}, text, ink, {0.f, 0.5f})) + static_cast<float>(text) * 1.5f;
    for (size_t s = 0; s < skills.size(); ++s) {
        const glm::vec3 colour = SkillColour(s, skills.size());
        canvas.Line({x, keyY}, {x + swatch, keyY}, stroke, colour);
        canvas.Disc({x + swatch * 0.5f, keyY}, stroke * 2.f, colour);
        x += swatch + static_cast<float>(text) * 0.4f;
        x += static_cast<float>(canvas.Label(fmt::format("skill {:.2f}", skills[s]), {x, keyY}, text, ink, {0.f, 0.5f})) +
             static_cast<float>(text) * 1.5f;
    }
    return canvas.image;
}

float FinishLineZ(engine::Runtime& runtime, const char* endTag) {
    engine::SceneObject* trigger = runtime.FindWithTag(endTag);
    auto* box = trigger ? trigger->GetComponent<engine::BoxCollider>() : nullptr;
    if (!box) return std::numeric_limits<float>::quiet_NaN();
    // Steps half the depth from the box's centre towards local negative z, then converts to world
    // space. An unrotated, unscaled trigger at z 50 with a centred box 4 deep gives 48.
    return trigger->GetTransform().TransformPoint(box->Center() - glm::vec3(0.f, 0.f, box->Size().z * 0.5f)).z;
}

float NeededFill(engine::Runtime& runtime, const char* endTag, float knifeReach) {
    GameManager* gm = GameManager::InstanceIfExists();
    const float nearZ = FinishLineZ(runtime, endTag);
    const float distance = gm ? gm->GetLevelDistance() : 0.f;
    // A missing manager leaves the distance at 0, so this return also guards the use of `gm`
    // below. HeatMeter takes a negative result as not known yet and asks again on its next update.
    if (std::isnan(nearZ) || distance <= 0.f) return -1.f;
    // Cuts through tough material on the way use up travel as well.
    const float tipZ = gm->StartPos().z + knifeReach;
    // With the tip at 3, the face at 48 and one object on the way costing 2, the way is 45 + 2 =
    // 47.
    const float way = nearZ - tipZ + CutResistance::TravelCost(runtime, tipZ, nearZ);
    static const GameplayConfig s_defaults;
    const GameplayConfig* config = GameplayConfig::Instance();
    // Without a loaded config the struct's default values are used.
    const GameplayConfig& c = config ? *config : s_defaults;
    return KnifeController::FillForTravel(way, distance, c.MinFillThreshold, c.MinTravelDist);
}
