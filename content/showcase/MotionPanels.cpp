// The motion panels: every ease curve as a graph, the motion routines at work, and splines with
// copies placed along them and objects following them by pattern movement.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/showcase/ShowcasePanels.h"
#include "content/ui/Kit.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/motion/OVEase.h"
#include "framework/gameplay/motion/PatternMovement.h"
#include "framework/gameplay/motion/Spline.h"
#include "framework/gameplay/motion/SplineDrawer.h"
#include "game/showcase/MotionDemos.h"

namespace content {
namespace {

using OVGameplay::OVEase;
using Ease = OVEase::Type;

constexpr glm::vec4 GRID{0.35f, 0.33f, 0.4f, 1.f};
constexpr glm::vec4 CURVE{1.f, 0.69f, 0.38f, 1.f};
constexpr glm::vec4 DOT{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 TEAL{0.3f, 0.82f, 0.78f, 1.f};
constexpr glm::vec4 VIOLET{0.62f, 0.5f, 0.95f, 1.f};
// Key shared by the template registration and the placer in BuildSplines; both must use the same
// string or the placer has nothing to copy.
constexpr const char* MARKER_TEMPLATE = "Showcase/SplineMarker";

engine::LineRenderer* Line(engine::Runtime& rt, engine::Transform& parent, std::vector<glm::vec3> points, glm::vec4 colour, float width) {
    auto* line = rt.CreateObject("Line", &parent)->AddComponent<engine::LineRenderer>();
    line->m_positions = std::move(points);
    line->m_startColor = line->m_endColor = colour;
    line->m_widthMultiplier = width;
    return line;
}

// The colour goes into the material, so each shape asks for a material of its own instead of
// taking one from the caller.
engine::SceneObject* Shape(engine::Runtime& rt, engine::Transform& parent, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                           glm::vec3 position, glm::vec4 colour) {
    engine::SceneObject* o = rt.CreateObject(name, &parent);
    o->GetTransform().SetLocalPosition(position);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>(engine::Material::Create(colour, false));
    return o;
}

// A label whose centre sits on the world point `at` (the panel canvas puts 100 units to a world unit).
engine::ui::Text* Label(engine::Runtime& rt, engine::ui::Canvas& canvas, const std::string& text, glm::vec2 at, float size,
                        glm::vec4 colour = kit::PANEL, glm::vec2 box = {1000.f, 60.f},
                        engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter) {
    // Only `at` is in world units; `box` and `size` are already canvas units. A label at {0, 6.4}
    // lands on canvas position {0, 640}, while its default box stays 1000 by 60. The text also
    // serves as the object's name.
    engine::ui::Text* label = kit::MakeText(rt, &canvas.Owner(), text, text, size, colour, box, at * 100.f, alignment);
    // Without wrapping, a title longer than its box stays on one line instead of breaking into the
    // row below.
    label->m_wrap = false;
    return label;
}

// --- Ease: 31 graphs in a 4 × 8 grid, each with a dot riding it.
void BuildEase(engine::Runtime& rt, engine::Transform& root) {
    engine::ui::Canvas* canvas = ShowcaseCanvas(rt, root);
    constexpr int COLUMNS = 4;
    constexpr float CELL_W = (SHOWCASE_PANEL_RIGHT - SHOWCASE_PANEL_LEFT) / COLUMNS;
    // Eight rows of four give 32 cells, so 31 curves leave the last one empty. A 33rd curve would
    // have i = 32, fall into a ninth row and be drawn below the panel's bottom edge.
    constexpr float CELL_H = (SHOWCASE_PANEL_TOP - SHOWCASE_PANEL_BOTTOM) / 8.f;
    constexpr float MARGIN_X = 0.2f, MARGIN_Y = 0.08f, LABEL_H = 0.34f;
    // Every graph shares one scale, chosen so the deepest undershoot and the highest overshoot of
    // all the curves (the elastic ones) stay between the cell's floor and its label.
    float lowest = 0.f, highest = 1.f;
    // Samples each curve at the same 81 points that the graph below draws, k / 80 from 0 to 1
    // inclusive, so no drawn vertex can leave the measured range. Change both loops together.
    // Starting from 0 and 1 keeps the two grid lines inside the range and the divisor below at 1
    // or more.
    for (int i = 0; i < OVEase::TYPE_COUNT; ++i)
        for (int k = 0; k <= 80; ++k) {
            const float y = OVEase::GetEase(static_cast<Ease>(i))(static_cast<float>(k) / 80.f);
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
    // For example, with CELL_H at 2, lowest at -0.5 and highest at 1.5, UNIT is (2 - 0.34 - 0.16)
    // / 2 = 0.75 and BASE is 0.08 + 0.375 = 0.455. The deepest point then sits at 0.08, just on
    // the margin, and the highest at 1.58, which leaves 0.08 below the label band that starts at
    // 1.66.
    const float UNIT = (CELL_H - LABEL_H - 2.f * MARGIN_Y) / (highest - lowest);
    const float BASE = MARGIN_Y - lowest * UNIT;
    for (int i = 0; i < OVEase::TYPE_COUNT; ++i) {
        const auto type = static_cast<Ease>(i);
        const float left = SHOWCASE_PANEL_LEFT + static_cast<float>(i % COLUMNS) * CELL_W;
        // Cells fill from left to right and from the top down. The + 1 gives the cell's lower edge
        // and not its upper one: i = 5 is column 1, row 1, so its bottom is two cell heights below
        // the panel top.
        const float bottom = SHOWCASE_PANEL_TOP - static_cast<float>(i / COLUMNS + 1) * CELL_H;
        const glm::vec3 origin(left + MARGIN_X, bottom + BASE, 0.f);
        const float width = CELL_W - 2.f * MARGIN_X;
        engine::Transform& cell = rt.CreateObject(OVEase::Name(type), &root)->GetTransform();
        // The two grid lines mark the eased values 0 and 1, so whatever a curve draws outside them
        // is undershoot or overshoot.
        Line(rt, cell, {origin, origin + glm::vec3(width, 0.f, 0.f)}, GRID, 0.02f);
        Line(rt, cell, {origin + glm::vec3(0.f, UNIT, 0.f), origin + glm::vec3(width, UNIT, 0.f)}, GRID, 0.02f);
        std::vector<glm::vec3> graph;
        const OVEase::EaseFunction f = OVEase::GetEase(type);
        for (int k = 0; k <= 80; ++k) {
            const float x = static_cast<float>(k) / 80.f;
            // The small z steps keep the layers apart: grid at 0, curve at -0.01, dot at -0.05.
            graph.push_back(origin + glm::vec3(x * width, f(x) * UNIT, -0.01f));
        }
        Line(rt, cell, std::move(graph), CURVE, 0.04f);
        engine::SceneObject* dot = Shape(rt, cell, "Dot", engine::shapes::Sphere(0.08f, 12, 8), origin, DOT);
        auto* rider = dot->AddComponent<EaseDot>();
        rider->m_type = type;
        // The dot gets the same origin, width and UNIT as the graph, so that its path matches the
        // drawn curve. A change to the graph's scale must reach these fields too.
        rider->m_origin = origin + glm::vec3(0.f, 0.f, -0.05f);
        rider->m_size = {width, UNIT};
        // Centres the name in the band of height LABEL_H that the scale left free at the top of
        // the cell. The box height is that band in canvas units, 0.34 * 100 = 34.
        Label(rt, *canvas, OVEase::Name(type), {left + CELL_W * 0.5f, bottom + CELL_H - LABEL_H * 0.5f}, 22.f, kit::MUTED,
              {240.f, LABEL_H * 100.f});
    }
}

// --- Motion: one row per kind of routine, each going back and forth.
void BuildMotion(engine::Runtime& rt, engine::Transform& root) {
    engine::ui::Canvas* canvas = ShowcaseCanvas(rt, root);
    // What `from` and `to` hold depends on `kind`: a position relative to the row for Move, a
    // scale for Scale, angles for Turn and RGBA for Colour. They are vec4 so that a colour fits as
    // well.
    struct Row {
        const char* title;
        MotionLoop::Kind kind;
        Ease ease;
        glm::vec4 from, to;
        bool clamp;
    };
    const Row rows[] = {
        {"MoveTo  OUT_BOUNCE", MotionLoop::Kind::Move, Ease::OUT_BOUNCE, {-3.5f, 0, 0, 0}, {3.5f, 0, 0, 0}, true},
        {"MoveTo  OUT_BACK, clamp off: past the end and back", MotionLoop::Kind::Move, Ease::OUT_BACK, {-3.5f, 0, 0, 0}, {2.5f, 0, 0, 0}, false},
        {"ScaleTo  OUT_ELASTIC", MotionLoop::Kind::Scale, Ease::OUT_ELASTIC, {0.4f, 0.4f, 0.4f, 0}, {1.4f, 1.4f, 1.4f, 0}, true},
        {"RotateTo  IN_OUT_BACK", MotionLoop::Kind::Turn, Ease::IN_OUT_BACK, {0, 0, 0, 0}, {0, 0, 135.f, 0}, true},
        {"LerpRendererColour  IN_OUT_SINE", MotionLoop::Kind::Colour, Ease::IN_OUT_SINE, CURVE, TEAL, true},
    };
    // Rows are 2.55 apart, so the five in the table run from `top` to top - 10.2. The fading label
    // below takes the sixth place by a fixed factor of 5, so a new table row would land on top of
    // it unless that factor grows too.
    const float top = SHOWCASE_PANEL_TOP - 1.3f, step = 2.55f;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const float y = top - static_cast<float>(i) * step;
        Label(rt, *canvas, row.title, {0.f, y + 0.95f}, 30.f);
        Line(rt, root, {{-4.2f, y, 0.5f}, {4.2f, y, 0.5f}}, GRID, 0.02f);
        if (row.kind == MotionLoop::Kind::Move)  // ticks at both ends, so an overshoot shows
            for (float x : {row.from.x, row.to.x}) Line(rt, root, {{x, y - 0.6f, 0.5f}, {x, y + 0.6f, 0.5f}}, GRID, 0.03f);
        // Just the Move rows start at their `from` position. For the other kinds `from` is no
        // position, so the box sits in the middle of its row.
        const glm::vec3 at = row.kind == MotionLoop::Kind::Move ? glm::vec3(row.from) : glm::vec3(0.f);
        // The fifth row starts in CURVE because its loop fades from CURVE to TEAL. The test goes
        // by index, so it has to follow that row if the table is reordered.
        engine::SceneObject* box = Shape(rt, root, row.title, engine::shapes::Box(glm::vec3(0.7f)), at + glm::vec3(0.f, y, 0.f),
                                         i == 4 ? CURVE : (i % 2 ? VIOLET : TEAL));
        auto* loop = box->AddComponent<MotionLoop>();
        loop->m_kind = row.kind;
        loop->m_type = row.ease;
        // Move targets are positions under root, so the row's height is added: with y = 4, {-3.5,
        // 0} becomes {-3.5, 4}. Added to the other kinds, y would distort a scale, an angle or a
        // colour.
        loop->m_from = row.from + (row.kind == MotionLoop::Kind::Move ? glm::vec4(0, y, 0, 0) : glm::vec4(0.f));
        loop->m_to = row.to + (row.kind == MotionLoop::Kind::Move ? glm::vec4(0, y, 0, 0) : glm::vec4(0.f));
        loop->m_duration = 1.4f;
        loop->m_clamp = row.clamp;
    }
    // A label fading in and out: LerpAlpha on a UI graphic.
    const float y = top - 5.f * step;
    Label(rt, *canvas, "LerpAlpha  IN_OUT_QUAD on a label", {0.f, y + 0.95f}, 30.f);
    engine::ui::Text* fading = Label(rt, *canvas, "Now you see me", {0.f, y}, 60.f, CURVE, {900.f, 90.f});
    fading->m_bold = true;
    auto* fade = fading->Owner().AddComponent<MotionLoop>();
    fade->m_kind = MotionLoop::Kind::Fade;
    fade->m_type = Ease::IN_OUT_QUAD;
    // Fills all four components, so the fade goes from 1 to 0 whichever of them is read as the
    // alpha.
    fade->m_from = glm::vec4(1.f);
    fade->m_to = glm::vec4(0.f);
    fade->m_duration = 1.2f;
}

// --- Splines: an S path with markers placed along it and a follower going there and back; below
// it a loop with two riders, one by parameter and one by length.
OVGameplay::Spline* MakeSpline(engine::Runtime& rt, engine::Transform& root, const char* name, std::vector<glm::vec3> points,
                               bool distributed, bool draw) {
    engine::SceneObject* o = rt.CreateObject(name, &root);
    auto* spline = o->AddComponent<OVGameplay::Spline>();
    spline->SetPoints(std::move(points));
    spline->m_distributedEvaluation = distributed;
    // A spline that shares its points with a drawn one passes false here, so the same path is not
    // drawn twice.
    if (draw) {
        auto* drawer = o->AddComponent<OVGameplay::SplineDrawer>();
        drawer->m_spline = engine::Ref<OVGameplay::Spline>(spline);
        // Both keys hold 0.07, so the line has the same width at its start and its end.
        drawer->m_lineCurve = {{0.f, 0.07f}, {1.f, 0.07f}};
    }
    return spline;
}

// Sets up what the follower and the two riders have in common and returns the movement, so that
// each caller can add its own curve, loop count or start setting.
OVGameplay::PatternMovement* Follow(engine::SceneObject* rider, OVGameplay::Spline* spline, float duration) {
    auto* m = rider->AddComponent<OVGameplay::PatternMovement>();
    m->m_type = OVGameplay::PatternMovement::TYPE::SPLINE;
    m->m_spline = engine::Ref<OVGameplay::Spline>(spline);
    m->m_duration = duration;
    m->m_orientateToSplineDirection = true;
    m->m_rotationDirectionVector = OVGameplay::PathUp::FORWARD;
    return m;
}

void BuildSplines(engine::Runtime& rt, engine::Transform& root) {
    engine::ui::Canvas* canvas = ShowcaseCanvas(rt, root);
    // Registers the marker once per runtime, so building the panel again reuses the template.
    if (!rt.HasTemplate(MARKER_TEMPLATE))
        rt.RegisterTemplate(MARKER_TEMPLATE, [](engine::Runtime& r) {
            engine::SceneObject* o = r.CreateObject("Marker");
            // The box is longest along z, its forward axis, which makes the direction a marker
            // faces visible. The follower and the riders are shaped the same way.
            o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::shapes::Box({0.1f, 0.1f, 0.45f}));
            o->AddComponent<engine::MeshRenderer>(engine::Material::Create(TEAL, false));
            return o;
        });

    Label(rt, *canvas, "SplineDrawer, SplinePlacer (14 copies facing along), Pattern: follow, pause, back", {0.f, 6.4f}, 26.f);
    OVGameplay::Spline* s = MakeSpline(rt, root, "S Path",
                                       {{-4.2f, 5.f, 0}, {-1.f, 6.2f, 0}, {-2.f, 2.4f, 0}, {0.f, 2.6f, 0}, {2.f, 2.8f, 0},
                                        {1.f, -1.f, 0}, {4.2f, 0.2f, 0}, {5.2f, 0.6f, 0}, {4.2f, 4.8f, 0}, {2.8f, 5.2f, 0}},
                                       false, true);
    // The neighbours of point 3 already lie at opposite offsets from it, (-2, -0.2) and (2, 0.2),
    // so mirrored handles agree with the points as given and the path runs smoothly through the
    // middle.
    s->SetControlPointMode(3, OVGameplay::Spline::BezierControlPointMode::Mirrored);
    auto* placer = rt.CreateObject("Placer", &root)->AddComponent<OVGameplay::SplinePlacer>();
    placer->m_spline = engine::Ref<OVGameplay::Spline>(s);
    placer->m_objectToSpawn = MARKER_TEMPLATE;
    // The panel's title names 14 copies, so the two numbers have to change together.
    placer->m_density = 14.f;
    placer->m_faceDirection = true;
    placer->m_rotationDirection = OVGameplay::PathUp::FORWARD;

    engine::SceneObject* follower = Shape(rt, root, "Follower", engine::shapes::Box({0.35f, 0.35f, 0.8f}), {-4.2f, 5.f, -0.3f}, CURVE);
    // The follower begins at the first point of the path, shifted by -0.3 in z to keep it off the
    // line. Its curve runs from 0 to 1, one pass from start to end.
    Follow(follower, s, 4.f)->m_curve.keys = {{0.f, 0.f}, {1.f, 1.f}};
    // A second movement with a duration but no spline is the pause in the sequence. It is added
    // after the follow movement, matching the order in the title.
    auto* pause = follower->AddComponent<OVGameplay::PatternMovement>();
    pause->m_duration = 0.6f;
    follower->AddComponent<OVGameplay::Pattern>()->m_pingpong = true;

    // The loop's curves differ a lot in length: by parameter a rider speeds up on the long one,
    // by length it keeps one speed.
    const std::vector<glm::vec3> loop = {{-4.f, -7.6f, 0}, {-1.f, -8.6f, 0}, {3.f, -8.6f, 0}, {4.f, -6.f, 0},
                                         {4.6f, -4.2f, 0}, {3.6f, -2.6f, 0}, {2.2f, -2.6f, 0}, {0.2f, -2.6f, 0},
                                         {-4.5f, -5.f, 0}, {-4.f, -7.6f, 0}};
    // The ten points start and end at (-4, -7.6), which closes the loop. From end to end its three
    // curves span about 8.2, 3.8 and 8.0 units, and that difference is what sets the two riders
    // apart. MakeSpline takes the points by value, so `loop` is still intact for the second spline
    // and for the riders' start.
    OVGameplay::Spline* byParameter = MakeSpline(rt, root, "Loop", loop, false, true);
    byParameter->SetLoop(true);
    OVGameplay::Spline* byLength = MakeSpline(rt, root, "Loop by length", loop, true, false);
    byLength->SetLoop(true);
    Label(rt, *canvas, "by parameter", {-2.2f, -2.1f}, 28.f, VIOLET, {400.f, 50.f});
    Label(rt, *canvas, "by length", {2.2f, -2.1f}, 28.f, TEAL, {400.f, 50.f});
    struct Rider {
        OVGameplay::Spline* spline;
        glm::vec4 colour;
    } riders[] = {{byParameter, VIOLET}, {byLength, TEAL}};
    // Both riders get the same start, duration and loop settings, so the evaluation mode of their
    // splines is the only thing that can pull them apart.
    for (const Rider& r : riders) {
        engine::SceneObject* o = Shape(rt, root, "Rider", engine::shapes::Box({0.3f, 0.3f, 0.6f}), loop.front(), r.colour);
        auto* m = Follow(o, r.spline, 6.f);
        m->m_loops = -1;
        m->m_playAtStart = true;
    }
}

}  // namespace

// The entries store the build functions without calling them; nothing is created until the
// showcase runs one with a runtime and a root.
void AddMotionPanels(std::vector<ShowcasePanel>& panels) {
    panels.push_back({"Ease", "OVEase: the 31 ease curves, each with a dot running along it", BuildEase});
    panels.push_back({"Motion", "MotionRoutines through AutoExtensions: move, scale, rotate, recolour and fade", BuildMotion});
    panels.push_back({"Splines", "Spline, SplineDrawer, SplinePlacer and PatternMovement along the paths", BuildSplines});
}

}  // namespace content
