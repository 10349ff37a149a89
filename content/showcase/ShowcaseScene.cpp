/*
 * Registers the showcase scene and builds what surrounds the open panel: the camera, the tab bar
 * and the line of text. The bar's canvas carries two components filled side by side: the board,
 * which holds the pages and opens one by index when its tab is clicked, and the layout, which
 * places the same tabs and line. A panel's build function gets its own canvas here, parented to
 * the panel's root so that it goes with that root.
 */
#include "content/showcase/ShowcaseScene.h"

#include <algorithm>

#include "content/ui/Kit.h"
#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "game/showcase/ShowcaseBoard.h"
#include "game/showcase/ShowcaseLayout.h"

namespace content {
namespace {

constexpr glm::vec4 BACKDROP{0.09f, 0.08f, 0.11f, 1.f};

engine::ui::Canvas* MakeScreenCanvas(engine::Runtime& rt, const std::string& name, engine::Transform* parent, int sortOrder) {
    engine::SceneObject* o = rt.CreateObject(name, parent);
    o->AddComponent<engine::ui::RectTransform>();
    auto* canvas = o->AddComponent<engine::ui::Canvas>();
    canvas->m_sortOrder = sortOrder;
    auto* scaler = o->AddComponent<engine::ui::CanvasScaler>();
    scaler->m_referenceResolution = kit::REFERENCE_RESOLUTION;
    scaler->m_matchWidthOrHeight = 1.f;  // canvas units follow the height, as the camera does
    return canvas;
}

void BuildShowcase(engine::Runtime& rt, const std::vector<ShowcasePanel>& panels, int firstPanel) {
    engine::SceneObject* cameraObject = rt.CreateObject("Showcase Camera");
    cameraObject->SetTag("MainCamera");
    // From z -20 with a far plane of 100, the camera sees as far as z 80, which leaves room in
    // front of and behind panel objects near z 0.
    cameraObject->GetTransform().SetLocalPosition({0.f, 0.f, -20.f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->m_orthographic = true;
    camera->m_orthographicSize = SHOWCASE_HALF_HEIGHT;
    camera->m_clearColor = BACKDROP;
    camera->m_farClip = 100.f;

    // Sort order 10 against the panel canvas's 0 keeps the tabs and the line above whatever a
    // panel draws on its canvas.
    engine::ui::Canvas* canvas = MakeScreenCanvas(rt, "Showcase Canvas", nullptr, 10);
    engine::SceneObject* bar = &canvas->Owner();
    auto* board = bar->AddComponent<ShowcaseBoard>();
    board->m_firstPage = firstPanel;
    board->m_tabColor = kit::MUTED;
    board->m_openTabColor = kit::ACCENT;

    // The tabs and the line are placed by the layout, for the window's shape, from the first frame on.
    auto* layout = bar->AddComponent<ShowcaseLayout>();
    layout->m_camera = engine::Ref<engine::Camera>(camera);
    const int count = static_cast<int>(panels.size());
    // Each pass adds one page, one tab face and one tab rect, so index i means the same panel in
    // all three lists. Leaving one out would shift the later tabs against their pages.
    for (int i = 0; i < count; ++i) {
        const ShowcasePanel& panel = panels[static_cast<size_t>(i)];
        board->m_pages.push_back({panel.name, panel.line, panel.build});
        engine::ui::RectTransform* r = kit::MakeRect(rt, bar, "Tab " + panel.name, {0.5f, 1.f}, {ShowcaseFrame::TAB_HEIGHT, ShowcaseFrame::TAB_HEIGHT});
        auto* face = r->Owner().AddComponent<engine::ui::Image>();
        face->m_sprite = kit::RoundedSprite();
        face->m_type = engine::ui::ImageType::Sliced;
        face->m_color = kit::MUTED;
        auto* button = r->Owner().AddComponent<engine::ui::Button>();
        // The click holds a Ref and checks it, so a press after the board is gone does nothing.
        engine::Ref<ShowcaseBoard> target(board);
        button->OnClick().Add([target, i] {
            if (ShowcaseBoard* b = target.Get()) b->Open(i);
        });
        engine::ui::Text* label = kit::MakeText(rt, &r->Owner(), "Label", panel.name, 40.f, kit::INK, {ShowcaseFrame::TAB_HEIGHT, ShowcaseFrame::TAB_HEIGHT});
        label->m_bold = true;
        board->m_tabs.emplace_back(face);
        layout->m_tabs.emplace_back(r);
    }

    engine::ui::RectTransform* line = kit::MakeRect(rt, bar, "Line", {0.5f, 0.f}, {1040.f, 80.f});
    auto* text = line->Owner().AddComponent<engine::ui::Text>();
    text->m_color = kit::PANEL;
    board->m_label = engine::Ref<engine::ui::Text>(text);
    layout->m_line = engine::Ref<engine::ui::Text>(text);
}

}  // namespace

engine::ui::Canvas* ShowcaseCanvas(engine::Runtime& runtime, engine::Transform& root) {
    engine::ui::Canvas* canvas = MakeScreenCanvas(runtime, "Panel Canvas", &root, 0);
    canvas->Owner().AddComponent<PanelCanvasScale>();
    return canvas;
}

engine::ui::RectTransform* ShowcasePanelArea(engine::Runtime& runtime, engine::ui::Canvas& canvas) {
    engine::ui::RectTransform* area = kit::MakeRect(runtime, &canvas.Owner(), "Panel Area", {0.5f, 0.5f}, {});
    area->Owner().AddComponent<PanelAreaRect>();
    return area;
}

void RegisterShowcaseScene(engine::Runtime& runtime, std::vector<ShowcasePanel> panels, int firstPanel) {
    // The closure owns the list, so the caller's vector need not outlive this call and the scene
    // can be built from it again.
    runtime.RegisterScene(SHOWCASE_SCENE, [panels = std::move(panels), firstPanel](engine::Runtime& rt, engine::Scene&) {
        BuildShowcase(rt, panels, firstPanel);
    });
}

int FindShowcasePanel(const std::vector<ShowcasePanel>& panels, const std::string& name) {
    // Case matters, and the first match wins if two panels share a name.
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string ShowcasePanelNames(const std::vector<ShowcasePanel>& panels) {
    std::string names;
    // The separator goes before each name but the first: Economy and Rewards give "Economy,
    // Rewards".
    for (const ShowcasePanel& p : panels) names += (names.empty() ? "" : ", ") + p.name;
    return names.empty() ? "(none)" : names;
}

}  // namespace content
