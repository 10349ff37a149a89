/*
 * Builds a simple outdoor scene in code (sun, gradient sky, ground and two rows of trees) and a
 * canvas with a top bar, a heat bar and a hint. Small helpers create each object and return the
 * part the builder still has to adjust. At the end the builder hands the hint, its group and the
 * bar's fill to a PlaceholderHeat component, which turns the pointer's held state into a heat
 * value every frame and shows it through them.
 */
#include "content/PlaceholderWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/ui/Ui.h"

namespace content {
namespace {

// Position and angles are local to the parent. The mesh and material are taken by value and moved
// into the components, so a caller that passes its own shared pointer keeps its handle.
engine::SceneObject* Solid(engine::Runtime& rt, const char* name, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material, glm::vec3 position, glm::vec3 euler = {0, 0, 0},
                           engine::Transform* parent = nullptr) {
    engine::SceneObject* o = rt.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>(std::move(material));
    return o;
}

// Turns 0 to 255 channels into 0 to 1 with full alpha: Rgb(255, 120, 40) gives about (1, 0.47,
// 0.16, 1). Nothing is clamped.
glm::vec4 Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1.f}; }

// Returns the rect rather than the object, so callers go through Owner() to put an Image or Text
// beside it.
engine::ui::RectTransform* UiRect(engine::Runtime& rt, const char* name, engine::Transform& parent, glm::vec2 anchor,
                                  glm::vec2 size, glm::vec2 pos = {}) {
    engine::SceneObject* o = rt.CreateObject(name, &parent);
    auto* r = o->AddComponent<engine::ui::RectTransform>();
    r->Place(anchor, size, pos);
    return r;
}

engine::ui::Text* Label(engine::Runtime& rt, const char* name, engine::Transform& parent, glm::vec2 anchor, glm::vec2 size,
                        glm::vec2 pos, const char* text, float fontSize, bool bold) {
    auto* t = UiRect(rt, name, parent, anchor, size, pos)->Owner().AddComponent<engine::ui::Text>();
    t->m_text = text;
    t->m_fontSize = fontSize;
    t->m_bold = bold;
    // White is the default for every label; the hint's text replaces it afterwards because its
    // background is light.
    t->m_color = glm::vec4(1.f);
    return t;
}

// The hint at the bottom pulses and the blade glows while a finger (or the mouse) is held.
class PlaceholderHeat : public engine::Component {
public:
    // Each of these references is tested before use, so one that gives nothing is skipped and the
    // others still update.
    engine::Ref<engine::MeshRenderer> m_blade;
    engine::Ref<engine::ui::Text> m_hint;
    engine::Ref<engine::ui::Image> m_bar;
    engine::Ref<engine::ui::CanvasGroup> m_hintGroup;
    float m_heat = 0.f;

    void OnUpdate() override {
        auto& input = GetRuntime().GetInput();
        float dt = engine::Time::DeltaTime();
        bool held = input.GetPointerHeld();
        // Heat rises by 0.5 a second and falls by 0.25, so it takes 2 s to go from empty to full
        // and 4 s to drain again. The clamp keeps it within the range the bar's fill uses, and
        // also stops a long hold from storing up extra heat.
        m_heat = std::clamp(m_heat + (held ? 0.5f : -0.25f) * dt, 0.f, 1.f);
        m_time += dt;
        if (auto* blade = m_blade.Get()) blade->GetMaterial()->m_emission = glm::vec4(1.f, 0.35f, 0.05f, m_heat);
        if (auto* bar = m_bar.Get()) bar->m_fillAmount = m_heat;
        if (auto* hint = m_hint.Get()) hint->m_text = held ? "HEATING..." : "HOLD TO HEAT";
        // While held, the hint stays fully opaque. Otherwise the sine moves its alpha between 0.5
        // and 1, one cycle taking about 1.57 s (2 pi / 4).
        if (auto* group = m_hintGroup.Get()) group->m_alpha = held ? 1.f : 0.75f + 0.25f * std::sin(m_time * 4.f);
    }

private:
    float m_time = 0.f;
};

}  // namespace

void BuildPlaceholderWorld(engine::Runtime& rt) {
    using namespace engine;
    SceneObject* sun = rt.CreateObject("Directional Light");
    sun->GetTransform().SetLocalEulerAngles({50.f, -30.f, 0.f});
    auto* light = sun->AddComponent<Light>();
    light->m_color = {1.f, 0.93f, 0.82f};
    light->m_intensity = 0.85f;

    SceneObject* skyObject = rt.CreateObject("Sky");
    auto* sky = skyObject->AddComponent<SkyGradient>();
    sky->m_topColor = Rgb(92, 148, 222);
    sky->m_horizonColor = Rgb(255, 206, 160);
    sky->m_bottomColor = Rgb(120, 110, 120);
    sky->m_exponent = 0.8f;

    auto ground = Material::Create(Rgb(122, 196, 112));
    ground->SetFloat(Material::SMOOTHNESS, 0.05f);
    // The box is 0.2 high and centred at -0.1, which puts its top at height 0. Along z it reaches
    // from -20 to 100, past the last tree at 54.
    Solid(rt, "Ground", shapes::Box({40.f, 0.2f, 120.f}), ground, {0.f, -0.1f, 40.f});
    for (int i = 0; i < 14; ++i) {
        // Even trees stand on the negative x side, odd ones on the positive. For i = 5 the side is
        // 1, x is 5 + 1 = 6, z is 2 + 20 = 22 and the sphere's size is 1.6.
        float side = i % 2 ? 1.f : -1.f;
        // Each tree needs its own material because the tint changes with i.
        auto tree = Material::Create(Rgb(70 + 8 * (i % 3), 150 + 10 * (i % 4), 84));
        Solid(rt, "Tree", shapes::Sphere(1.f + 0.3f * static_cast<float>(i % 3), 18, 12), tree,
              {side * (5.f + static_cast<float>(i % 4)), 0.9f, 2.f + 4.f * static_cast<float>(i)});
    }

    // UI on a 1080x1920 reference canvas.
    using namespace engine::ui;
    SceneObject* canvasObject = rt.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<CanvasScaler>()->m_referenceResolution = {1080.f, 1920.f};
    Transform& canvas = canvasObject->GetTransform();
    // One sprite serves the top bar, the back of the heat bar and the hint. Its 40-pixel border
    // lets the sliced images stretch the middle without stretching the rounded corners along with
    // it.
    auto pill = engine::ui::Sprite::FromTexture(engine::ui::Texture::RoundedRect(96, 96, 40.f), 40.f);

    auto* top = UiRect(rt, "TopBar", canvas, {0.5f, 1.f}, {1000.f, 170.f}, {0.f, -40.f})->Owner().AddComponent<Image>();
    top->m_sprite = pill;
    top->m_type = ImageType::Sliced;
    top->m_color = {0.08f, 0.06f, 0.12f, 0.55f};
    Label(rt, "LevelText", top->GetTransform(), {0.5f, 0.5f}, {600.f, 120.f}, {0.f, 0.f}, "LEVEL 1", 72.f, true);
    auto* coins = UiRect(rt, "CoinIcon", top->GetTransform(), {0.f, 0.5f}, {72.f, 72.f}, {80.f, 0.f})->Owner().AddComponent<Image>();
    coins->m_sprite = engine::ui::Sprite::FromTexture(engine::ui::Texture::Circle(64));
    coins->m_color = Rgb(255, 196, 40);
    // Left alignment keeps the number's start beside the coin, however many digits it has.
    Label(rt, "CoinText", top->GetTransform(), {0.f, 0.5f}, {200.f, 100.f}, {140.f, 0.f}, "120", 56.f, true)->m_alignment =
        TextAnchor::MiddleLeft;

    auto* barBack = UiRect(rt, "HeatBar", canvas, {0.5f, 0.f}, {700.f, 48.f}, {0.f, 330.f})->Owner().AddComponent<Image>();
    barBack->m_sprite = pill;
    barBack->m_type = ImageType::Sliced;
    barBack->m_color = {0.f, 0.f, 0.f, 0.35f};
    // The fill is 20 narrower and 16 lower than its back, which leaves a rim of 10 at the sides
    // and 8 above and below.
    auto* bar = UiRect(rt, "HeatFill", barBack->GetTransform(), {0.5f, 0.5f}, {680.f, 32.f})->Owner().AddComponent<Image>();
    // m_fillAmount takes effect through the Filled type; it starts at 0 to agree with the
    // component's starting heat.
    bar->m_type = ImageType::Filled;
    bar->m_fillMethod = FillMethod::Horizontal;
    bar->m_fillAmount = 0.f;
    bar->m_color = Rgb(255, 120, 40);

    SceneObject* hintObject = &UiRect(rt, "Hint", canvas, {0.5f, 0.f}, {760.f, 130.f}, {0.f, 160.f})->Owner();
    // The group sits on the parent of the text, so one alpha fades the background and the words
    // together.
    auto* hintGroup = hintObject->AddComponent<CanvasGroup>();
    auto* hintBack = hintObject->AddComponent<Image>();
    hintBack->m_sprite = pill;
    hintBack->m_type = ImageType::Sliced;
    hintBack->m_color = {1.f, 1.f, 1.f, 0.9f};
    auto* hint = Label(rt, "HintText", hintObject->GetTransform(), {0.5f, 0.5f}, {720.f, 110.f}, {0.f, 0.f}, "HOLD TO HEAT", 54.f, true);
    hint->m_color = Rgb(60, 40, 70);

    // Made last because it needs the widgets above. Without these assignments the heat would still
    // be counted, but nothing on screen would show it.
    auto* heat = rt.CreateObject("PlaceholderHeat")->AddComponent<PlaceholderHeat>();
    heat->m_hint = hint;
    heat->m_bar = bar;
    heat->m_hintGroup = hintGroup;
}

}  // namespace content
