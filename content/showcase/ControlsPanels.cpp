#include <string>

#include "content/showcase/ShowcasePanels.h"
#include "content/ui/Kit.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/input/OffsetControl.h"
#include "framework/gameplay/input/OnScreenIndicators.h"
#include "framework/gameplay/input/TouchArea.h"
#include "framework/gameplay/input/UIFollowWorldSpaceObject.h"
#include "framework/gameplay/input/VirtualJoystick.h"
#include "game/showcase/ControlsShowcase.h"

namespace content {

namespace {

using engine::Runtime;
using engine::SceneObject;
using engine::Transform;

constexpr int ORBITERS = 3;

SceneObject* Disc(Runtime& rt, Transform& parent, const std::string& name, glm::vec3 position, float diameter, glm::vec4 color) {
    return &kit::MakeDisc(rt, parent, name, position, diameter, color)->Owner();
}

engine::ui::Text* Label(Runtime& rt, engine::ui::Canvas* canvas, const std::string& text, glm::vec2 world, float size = 32.f,
                        glm::vec4 color = kit::MUTED) {
    return kit::MakeText(rt, &canvas->Owner(), "Label", text, size, color, {900.f, 60.f}, world * 100.f);
}

DragSteeredBody* Steered(SceneObject* body, bool leftHalf, bool velocity) {
    auto* steered = body->AddComponent<DragSteeredBody>();
    steered->m_leftHalf = leftHalf;
    steered->m_velocity = velocity;
    steered->m_min = {leftHalf ? SHOWCASE_PANEL_LEFT + 0.4f : 0.4f, SHOWCASE_PANEL_BOTTOM + 1.6f};
    steered->m_max = {leftHalf ? -0.4f : SHOWCASE_PANEL_RIGHT - 0.4f, SHOWCASE_PANEL_TOP - 1.2f};
    return steered;
}

void BuildControls(Runtime& rt, Transform& root) {
    engine::ui::Canvas* canvas = ShowcaseCanvas(rt, root);
    // One touch area over the whole panel, under everything else on the canvas.
    engine::ui::Image* area = kit::MakeImage(rt, &canvas->Owner(), "Touch Area", {1000.f, 1520.f}, {0.f, -80.f}, {0.f, 0.f, 0.f, 0.f});
    area->Owner().AddComponent<OVGameplay::TouchArea>();
    Label(rt, canvas, "drag left: joystick", {-2.6f, 5.9f}, 30.f);
    Label(rt, canvas, "drag right: offset", {2.6f, 5.9f}, 30.f);

    // The joystick's body drives at the stick's speed; its knob sits under the finger's origin.
    SceneObject* joyBody = Disc(rt, root, "Joystick Body", {-2.6f, 1.f, 0.f}, 0.9f, kit::ACCENT);
    DragSteeredBody* joy = Steered(joyBody, true, true);
    engine::ui::Image* knob = kit::MakeImage(rt, &canvas->Owner(), "Joystick Knob", {150.f, 150.f}, {}, {1.f, 1.f, 1.f, 0.35f},
                                             kit::CircleSprite());
    // The knob stays at the drag's origin; its thumb follows the finger.
    kit::MakeImage(rt, &knob->Owner(), "Knob Thumb", {80.f, 80.f}, {}, {1.f, 1.f, 1.f, 0.85f}, kit::CircleSprite())
        ->Owner()
        .AddComponent<JoystickThumb>();
    knob->Owner().SetActive(false);
    joy->m_knob = &knob->Owner();
    OVGameplay::VirtualJoystick* stick = OVGameplay::VirtualJoystick::Instance();
    stick->m_canvas = canvas;
    stick->RegisterUIVisuals(&knob->Owner());
    stick->RegisterControllable(joy);

    // The offset control's body is displaced by the drag itself.
    SceneObject* offsetBody = Disc(rt, root, "Offset Body", {2.6f, 1.f, 0.f}, 0.9f, kit::POSITIVE);
    OVGameplay::OffsetControl::Instance()->RegisterControllable(Steered(offsetBody, false, false));

    // A label that rides above the joystick's body.
    engine::ui::Text* rider = kit::MakeText(rt, &canvas->Owner(), "Follow Label", "follows", 28.f, kit::PANEL, {300.f, 50.f});
    auto* follow = rider->Owner().AddComponent<OVGameplay::UIFollowWorldSpaceObject>();
    follow->SetCanvas(canvas);
    follow->SetTarget(&joyBody->GetTransform());
    follow->m_offset = {0.f, 75.f};

    // Targets orbiting out of view at the sides, each with an edge indicator while away.
    // They sit at the edges of the panel's part of the screen, never over the tabs or the line.
    engine::ui::RectTransform* edges = ShowcasePanelArea(rt, *canvas);
    SceneObject* indicatorObject = rt.CreateObject("Indicators", &edges->Owner().GetTransform());
    indicatorObject->AddComponent<engine::ui::RectTransform>();
    auto* indicators = indicatorObject->AddComponent<OVGameplay::OnScreenIndicators>();
    engine::ui::Image* arrow = kit::MakeImage(rt, &canvas->Owner(), "Indicator", {44.f, 44.f}, {}, {1.f, 0.85f, 0.35f, 1.f}, kit::CircleSprite());
    arrow->Owner().SetActive(false);
    indicators->m_indicatorModel = &arrow->Owner();
    indicators->m_scaleWithDistance = true;
    indicators->m_edgeBuffer = 60.f;
    OVGameplay::OnScreenIndicators::Show();

    auto* counters = root.Owner().AddComponent<IndicatorCounters>();
    for (int i = 0; i < ORBITERS; ++i) {
        SceneObject* orbiter = Disc(rt, root, "Orbiter", {}, 0.5f, {0.55f, 0.85f, 1.f, 1.f});
        auto* orbit = orbiter->AddComponent<OrbitingTarget>();
        orbit->m_centre = {0.f, -0.8f, 0.f};
        // Wide enough to leave the screen at the sides, low enough never to pass under the tabs
        // (above 7.5) or the line (below −8.6) on a tall screen.
        orbit->m_radius = 6.5f + 0.5f * static_cast<float>(i);
        orbit->m_speed = 0.5f + 0.15f * static_cast<float>(i);
        orbit->m_angle = 2.0944f * static_cast<float>(i) + 0.3f;
        counters->m_targets.emplace_back(orbiter);
    }
    counters->m_label = Label(rt, canvas, "", {0.f, -7.4f}, 34.f, kit::PANEL);
}

}  // namespace

void AddControlsPanels(std::vector<ShowcasePanel>& panels) {
    panels.push_back({"Controls",
                      "Drag controls: a joystick with its knob, an offset drag, edge indicators, a label that follows",
                      BuildControls});
}

}  // namespace content
