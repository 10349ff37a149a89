/*
 * Builds UI object trees in layers: MakeRect creates a placed object, MakeImage and MakeText put a
 * graphic on it, and the buttons, panels, toggles and popup frames are assembled from those.
 * Siblings are created back to front, so the order of the calls is the drawing order. The
 * installed palette and the sprites are shared by the whole program and created on first use.
 * Colours are copied into the graphics as they are built, so a game has to call SetLook before it
 * builds anything that should follow its palette.
 */
#include "framework/ui/UiKit.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/ui/ButtonPress.h"
#include "framework/ui/OrvaneCanvas.h"

namespace OVUserInterface::kit {

using namespace engine;
using namespace engine::ui;

namespace {
// A function-local static is ready whenever it is first asked for, even from another file's static
// initialiser.
Palette& InstalledLook() {
    static Palette s_look = NEUTRAL_LOOK;
    return s_look;
}
}  // namespace

// Returns the live palette, so a kept reference sees a later SetLook, while colours already copied
// out of it do not change.
const Palette& Look() { return InstalledLook(); }
void SetLook(const Palette& palette) { InstalledLook() = palette; }

SpriteRef RoundedSprite() {
    // The 44-texel border is a little wider than the 40-texel corner, so the stretched middle
    // holds straight edges and no part of a curve.
    static SpriteRef s = Sprite::Create(Texture::RoundedRect(128, 128, 40.f, {255, 255, 255, 255}, "rounded"), 44.f);
    return s;
}

SpriteRef PillSprite() {
    // Radius 50 on a 100-texel square is a full circle; a border of 49 leaves 2 texels in the
    // middle to stretch.
    static SpriteRef s = Sprite::Create(Texture::RoundedRect(100, 100, 50.f, {255, 255, 255, 255}, "pill"), 49.f);
    return s;
}

SpriteRef CircleSprite() {
    static SpriteRef s = Sprite::Create(Texture::Circle(128, {255, 255, 255, 255}, "circle"));
    return s;
}

engine::SpriteRenderer* MakeDisc(Runtime& rt, engine::Transform& parent, const std::string& name, glm::vec3 position,
                                 float diameter, glm::vec4 color, int order) {
    engine::SceneObject* o = rt.CreateObject(name, &parent);
    o->GetTransform().SetLocalPosition(position);
    // The sprite is 1.28 units across at scale 1, so a diameter of 0.64 gives a scale of 0.5.
    o->GetTransform().SetLocalScale(glm::vec3(diameter / CIRCLE_UNITS));
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->m_sprite = CircleSprite();
    sprite->m_color = color;
    sprite->m_sortingOrder = order;
    return sprite;
}

RectTransform* MakeRect(Runtime& rt, SceneObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    // A null parent makes a top-level object.
    SceneObject* o = rt.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    auto* r = o->AddComponent<RectTransform>();
    r->Place(anchor, size, position);
    r->m_pivot = {0.5f, 0.5f};  // `position` places the centre
    return r;
}

Image* MakeImage(Runtime& rt, SceneObject* parent, const std::string& name, glm::vec2 size, glm::vec2 position, glm::vec4 color,
                 SpriteRef sprite) {
    RectTransform* r = MakeRect(rt, parent, name, {0.5f, 0.5f}, size, position);
    auto* img = r->Owner().AddComponent<Image>();
    img->m_color = color;
    img->m_sprite = std::move(sprite);
    // Reads the image's copy, because `sprite` was moved from above. One non-zero border side is
    // enough to slice; a null sprite is skipped before its border is read.
    if (img->m_sprite && img->m_sprite->border != glm::vec4(0.f)) img->m_type = ImageType::Sliced;
    return img;
}

Text* MakeText(Runtime& rt, SceneObject* parent, const std::string& name, const std::string& text, float size, glm::vec4 color,
               glm::vec2 box, glm::vec2 position, TextAnchor alignment) {
    RectTransform* r = MakeRect(rt, parent, name, {0.5f, 0.5f}, box, position);
    auto* t = r->Owner().AddComponent<Text>();
    t->SetText(text);
    t->m_fontSize = size;
    t->m_color = color;
    t->m_alignment = alignment;
    t->m_bestFit = true;  // long translations shrink instead of spilling out
    t->m_bestFitMaxSize = size;
    // The lower limit can't exceed the upper one: size 96 may shrink to 24, while size 18 stays at
    // 18.
    t->m_bestFitMinSize = std::min(size, 24.f);
    return t;
}

Text* MakeOutlinedText(Runtime& rt, SceneObject* parent, const std::string& name, const std::string& text, float size,
                       glm::vec4 color, glm::vec4 outline, float width, glm::vec2 box, glm::vec2 position) {
    // Eight copies round the label: an even rim along curves and diagonals alike.
    for (int i = 0; i < 8; ++i) {
        // Copy 0 lies `width` to the right, and copy 1 about 0.71 of `width` both right and up.
        const float a = glm::radians(45.f * static_cast<float>(i));
        Text* rim = MakeText(rt, parent, name + " Outline", text, size, outline, box,
                             position + width * glm::vec2(std::cos(a), std::sin(a)));
        rim->m_bold = true;
    }
    // Created after the copies so that it draws over them. Each copy holds its own text, so
    // changing the returned label's text later leaves the rim as it was.
    Text* label = MakeText(rt, parent, name, text, size, color, box, position);
    label->m_bold = true;
    return label;
}

void UseTitleFace(Text* text) {
    if (text) text->m_face = FontFace::Display;
}

namespace {
// The parts every pressable button shares: a darker lip under a face that sinks onto it. What is
// built on the face afterwards joins the press through `Ride`.
Button* PressableFace(Runtime& rt, RectTransform* root, glm::vec4 color, glm::vec2 size, SpriteRef sprite) {
    constexpr float LIP = 12.f;
    // The lip is created before the face, to lie behind it, and is always opaque, at 62% of the
    // button's colour.
    Image* shadow = MakeImage(rt, &root->Owner(), "Shadow", size, {0.f, -LIP}, glm::vec4(glm::vec3(color) * 0.62f, 1.f), sprite);
    shadow->m_raycastTarget = false;
    Image* face = MakeImage(rt, &root->Owner(), "Face", size, {}, color, sprite);
    auto* button = root->Owner().AddComponent<Button>();
    // Press and highlight tints go to the face; the lip keeps its colour.
    button->m_targetGraphic = Ref<Graphic>(face);
    button->m_colors.pressedColor = {0.82f, 0.82f, 0.82f, 1.f};
    button->m_colors.highlightedColor = {0.95f, 0.95f, 0.95f, 1.f};
    auto* press = root->Owner().AddComponent<OVUserInterface::ButtonPress>();
    press->m_button = Ref<Selectable>(button);
    press->m_parts.emplace_back(face->GetRectTransform());
    // The face sinks 10 of the 12 units, so 2 units of lip still show while pressed.
    press->m_depth = LIP - 2.f;
    return button;
}

void Ride(Button* button, Graphic* part) {
    // Touches must reach the face, so parts on top of it don't take them. The button has to come
    // from PressableFace: its ButtonPress is used without a null check.
    part->m_raycastTarget = false;
    button->GetComponent<OVUserInterface::ButtonPress>()->m_parts.emplace_back(part->GetRectTransform());
}
}  // namespace

Button* MakeButton(Runtime& rt, SceneObject* parent, const std::string& label, glm::vec4 color, glm::vec2 position, glm::vec2 size) {
    // One object holds the lip, the face and the label, so hiding the button hides all of them.
    RectTransform* root = MakeRect(rt, parent, label + " Button", {0.5f, 0.5f}, size, position);
    Button* button = PressableFace(rt, root, color, size, RoundedSprite());
    // A lighter band on the upper half catches the light.
    Ride(button, MakeImage(rt, &root->Owner(), "Sheen", {size.x - 24.f, size.y * 0.42f}, {0.f, size.y * 0.22f}, {1.f, 1.f, 1.f, 0.12f},
                           PillSprite()));
    // The box is inset from the button's edges: the default 620 by 160 button leaves 560 by 130
    // for the label.
    Text* text = MakeText(rt, &root->Owner(), "Label", label, 64.f, {1, 1, 1, 1}, size - glm::vec2(60.f, 30.f));
    text->m_bold = true;
    UseTitleFace(text);
    Ride(button, text);
    return button;
}

Button* MakeIconButton(Runtime& rt, SceneObject* parent, const std::string& name, SpriteRef icon, glm::vec4 color, glm::vec4 iconColor,
                       glm::vec2 position, float diameter) {
    RectTransform* root = MakeRect(rt, parent, name + " Button", {0.5f, 0.5f}, {diameter, diameter}, position);
    Button* button = PressableFace(rt, root, color, {diameter, diameter}, CircleSprite());
    // The icon spans 62% of the face, 93 units on the default 150.
    Ride(button, MakeImage(rt, &root->Owner(), "Icon", glm::vec2(diameter * 0.62f), {}, iconColor, std::move(icon)));
    return button;
}

namespace {
// Fills the parent, grown by `grow` on every side and moved by `shift`: panel layers follow the
// panel when a layout resizes it.
void StretchLayer(Image* image, float grow, glm::vec2 shift) {
    RectTransform* r = image->GetRectTransform();
    // Stretching replaces the fixed size MakeImage gave, and the offsets below are then measured
    // from the parent's edges. With grow 34 and shift -32, the layer reaches 34 past each side, 66
    // below and 2 above.
    r->Stretch();
    r->SetOffsetMin(shift - glm::vec2(grow));
    r->SetOffsetMax(shift + glm::vec2(grow));
    image->m_raycastTarget = false;
}
}  // namespace

SceneObject* MakePanel(Runtime& rt, SceneObject* parent, const std::string& name, glm::vec2 size, glm::vec2 position,
                       const PanelStyle& style) {
    // The holder has no graphic of its own; its layers are added from the back forwards, and
    // contents added later draw over them.
    SceneObject* holder = &MakeRect(rt, parent, name, {0.5f, 0.5f}, size, position)->Owner();
    StretchLayer(MakeImage(rt, holder, "Shadow", size, {}, {0.f, 0.f, 0.f, style.shadowAlpha}, SoftShadowSprite()), 34.f,
                 {0.f, -style.lip - 18.f});
    StretchLayer(MakeImage(rt, holder, "Lip", size, {}, glm::vec4(glm::vec3(style.face) * 0.78f, style.face.a), RoundedSprite()), 0.f,
                 {0.f, -style.lip});
    StretchLayer(MakeImage(rt, holder, "Face", size, {}, style.face, RoundedSprite()), 0.f, {});
    // A thin bright line along the top edge: light from above.
    Image* rim = MakeImage(rt, holder, "Rim", size, {}, {1.f, 1.f, 1.f, 0.55f}, PillSprite());
    RectTransform* r = rim->GetRectTransform();
    // Both anchors sit on the top edge, so the offsets give a strip 6 units high. Its 44-unit
    // inset clears the 40-unit corners, and it widens with the panel.
    r->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    r->SetOffsetMin({44.f, -14.f});
    r->SetOffsetMax({-44.f, -8.f});
    rim->m_raycastTarget = false;
    return holder;
}

Toggle MakeToggle(Runtime& rt, SceneObject* parent, glm::vec2 position) {
    Image* track = MakeImage(rt, parent, "Toggle", {200.f, 100.f}, position, Look().positive, PillSprite());
    auto* button = track->Owner().AddComponent<Button>();
    // Starts where the "On" clip puts it; the name is the path that the toggle clips look up.
    Image* knob = MakeImage(rt, &track->Owner(), "Knob", {84.f, 84.f}, {46.f, 0.f}, {1, 1, 1, 1}, CircleSprite());
    knob->m_raycastTarget = false;
    OVCore::UI::UIAnimator* animator = AddUiAnimator(&track->Owner(), ToggleController(rt));
    return {button, animator};
}

Canvas* MakeCanvas(Runtime& rt, const std::string& name, int sortOrder, glm::vec2 referenceResolution) {
    SceneObject* o = rt.CreateObject(name);
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->m_sortOrder = sortOrder;
    // With the default reference, a 1440 by 1920 screen keeps scale 1 and the canvas becomes 1440
    // units wide.
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->m_referenceResolution = referenceResolution;
    // The whole reference layout stays on screen in any shape, portrait or landscape; the canvas
    // grows along the longer side and edge-anchored controls follow the edges.
    scaler->m_screenMatchMode = ScreenMatchMode::Expand;
    return canvas;
}

PopUpFrame MakePopUpFrame(Runtime& rt, const std::string& name, const std::string& title, glm::vec2 panelSize,
                          const PopUpStyle& style) {
    // Made without a parent, so the caller decides which canvas it goes under.
    SceneObject* root = rt.CreateObject(name);
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<CanvasGroup>();

    // The zero size is replaced by the stretch below. Unlike the decorative layers it stays a
    // touch target, which keeps touches from what lies behind the popup.
    Image* dim = MakeImage(rt, root, "Dim", {0.f, 0.f}, {}, style.dim);
    dim->GetRectTransform()->Stretch();

    // "Content" here and "Panel" below form the path that the popup clips animate.
    SceneObject* content = rt.CreateObject("Content", &root->GetTransform());
    content->AddComponent<RectTransform>()->Stretch();
    auto* fit = content->AddComponent<OVCore::UI::OrvaneCanvas>();
    fit->m_canvas = Ref<Canvas>(content->AddComponent<Canvas>());

    PanelStyle look;
    look.face = style.panel;
    SceneObject* panel = MakePanel(rt, content, "Panel", panelSize, {}, look);
    // On the default 900 by 1100 panel the title box is 780 wide and centred 430 above the middle,
    // so its top is 50 below the panel's edge.
    Text* heading = MakeText(rt, panel, "Title", title, 96.f, style.title, {panelSize.x - 120.f, 140.f},
                             {0.f, panelSize.y * 0.5f - 120.f});
    heading->m_bold = true;
    UseTitleFace(heading);

    // The animator belongs on the root, because the clip paths start there. A game's own
    // controller has to use the same object names.
    AddUiAnimator(root, style.animator ? style.animator : PopUpController(rt));
    return {root, panel, heading};
}

OVCore::UI::UIAnimator* AddUiAnimator(SceneObject* object, ControllerRef controller) {
    auto* animator = object->AddComponent<Animator>();
    animator->m_unscaledTime = true;  // UI keeps moving while the game is paused
    animator->SetController(controller);
    auto* ui = object->AddComponent<OVCore::UI::UIAnimator>();
    // A null controller or one without layers gives a UIAnimator with no states added. States on
    // later layers are not registered.
    if (controller && !controller->m_layers.empty())
        for (const AnimatorStateDef& s : controller->m_layers.front().states) ui->AddState(s.name);
    return ui;
}

}  // namespace OVUserInterface::kit
