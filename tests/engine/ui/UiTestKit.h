/*
 * Sets up a running world for UI tests and simulates taps in it. The builders stack: a button is
 * an image with a click handler, an image is a rectangle with a graphic, and a null parent means
 * the default canvas. Tap alone steps frames; after building or changing objects, a test steps or
 * queries the runtime itself.
 */
#pragma once
// A portrait screen with one scaled canvas, and builders for rectangles, images and buttons.
#include "engine/core/Runtime.h"
#include "engine/ui/Ui.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

struct UiWorld {
    Runtime rt;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    explicit UiWorld(int width = 1080, int height = 1920, int sortOrder = 0) {
        rt.GetInput().SetScreenSize(width, height);
        canvasObject = MakeCanvas("Canvas", sortOrder);
        canvas = canvasObject->GetComponent<Canvas>();
    }

    SceneObject* MakeCanvas(const std::string& name, int sortOrder) {
        SceneObject* o = rt.CreateObject(name);
        o->AddComponent<RectTransform>();
        auto* c = o->AddComponent<Canvas>();
        c->m_sortOrder = sortOrder;
        auto* scaler = o->AddComponent<CanvasScaler>();
        // Screen size against this reference gives the scale: 540 x 960 yields 0.5.
        scaler->m_referenceResolution = {1080.f, 1920.f};
        return o;
    }

    // A rectangle of `size` whose pivot and anchors sit at `anchor`, at `pos` from it.
    RectTransform* MakeRect(const std::string& name, SceneObject* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos = {}) {
        SceneObject* o = rt.CreateObject(name, &(parent ? parent : canvasObject)->GetTransform());
        auto* r = o->AddComponent<RectTransform>();
        r->Place(anchor, size, pos);
        return r;
    }

    Image* MakeImage(const std::string& name, SceneObject* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos = {}) {
        return MakeRect(name, parent, anchor, size, pos)->Owner().AddComponent<Image>();
    }

    Button* MakeButton(const std::string& name, SceneObject* parent, glm::vec2 anchor, glm::vec2 size, int* clicks,
                       glm::vec2 pos = {}) {
        Image* image = MakeImage(name, parent, anchor, size, pos);
        auto* b = image->Owner().AddComponent<Button>();
        // The handler keeps the caller's pointer, so the counter must outlive the last click. Null
        // adds no handler.
        if (clicks) b->OnClick().Add([clicks] { ++*clicks; });
        return b;
    }

    // Press and release get a step each, so the press has been handled before the release arrives.
    void Tap(glm::vec2 p, int id = 0) {
        rt.GetInput().PointerDown(id, p);
        rt.Step();
        rt.GetInput().PointerUp(id, p);
        rt.Step();
    }
};

}  // namespace uitest
