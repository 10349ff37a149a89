#pragma once
// Building blocks for a game's screen and popup templates: a default palette, rounded sprites, text,
// big rounded buttons, animated toggles and the popup frame every popup shares.
//
// A template builder makes a popup like this:
//   auto frame = kit::MakePopUpFrame(rt, "PopUpThing", "Title");   // dim, panel, intro/outro animator
//   auto* popup = frame.root->AddComponent<MyPopUp>();
//   kit::MakeButton(rt, frame.panel, "Close", kit::ACCENT, {0, -380})->OnClick().Add(popup, &MyPopUp::OnClosePressed);
//   return frame.root;
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Ui.h"
#include "framework/ui/UIAnimator.h"

namespace OVUserInterface::kit {

// The kit's colours. The defaults are neutral; a game installs its own look once at start-up
// (SetLook) and the framework's own templates (settings and info popups, toggles) follow it.
struct Palette {
    glm::vec4 panel, ink, accent, positive, muted, dim;
};
inline constexpr Palette NEUTRAL_LOOK{
    {0.965f, 0.969f, 0.976f, 1.f},  // panel: off-white
    {0.157f, 0.180f, 0.224f, 1.f},  // ink: slate
    {0.200f, 0.471f, 0.945f, 1.f},  // accent: blue
    {0.298f, 0.851f, 0.392f, 1.f},  // positive: green
    {0.620f, 0.650f, 0.700f, 1.f},  // muted: grey
    {0.f, 0.f, 0.f, 0.6f},          // dim behind popups
};
const Palette& Look();
void SetLook(const Palette& palette);

inline constexpr glm::vec4 PANEL = NEUTRAL_LOOK.panel;
inline constexpr glm::vec4 INK = NEUTRAL_LOOK.ink;
inline constexpr glm::vec4 ACCENT = NEUTRAL_LOOK.accent;
inline constexpr glm::vec4 POSITIVE = NEUTRAL_LOOK.positive;
inline constexpr glm::vec4 MUTED = NEUTRAL_LOOK.muted;
inline constexpr glm::vec4 DIM = NEUTRAL_LOOK.dim;
inline constexpr glm::vec4 WHITE{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 GOLD{1.f, 0.78f, 0.22f, 1.f};  // coins and rewards
inline constexpr glm::vec2 REFERENCE_RESOLUTION{1080.f, 1920.f};

// Shared white sprites, tinted by each image's colour.
engine::SpriteRef RoundedSprite();  // nine-sliced, 40-unit corners
engine::SpriteRef PillSprite();     // nine-sliced, fully round ends at 100 units high
engine::SpriteRef CircleSprite();
engine::SpriteRef SoftShadowSprite();  // nine-sliced, edges fading to nothing: a shadow under panels
// Icons, white on clear, drawn in code (tint them through the image).
engine::SpriteRef GearIcon();
engine::SpriteRef SoundIcon();
engine::SpriteRef VibrationIcon();
engine::SpriteRef QualityIcon();

// Hooks of everything built inside run when the builder is done, with every field set.
struct BuildBatch {
    explicit BuildBatch(engine::Runtime& rt) : runtime(rt) { runtime.BeginBatch(); }
    ~BuildBatch() { runtime.EndBatch(); }
    BuildBatch(const BuildBatch&) = delete;
    BuildBatch& operator=(const BuildBatch&) = delete;
    engine::Runtime& runtime;
};

inline constexpr float CIRCLE_UNITS = 1.28f;  // the circle sprite: 128 px at 100 px per unit
// A world-space disc of the circle sprite, `diameter` units across, under `parent`.
engine::SpriteRenderer* MakeDisc(engine::Runtime& rt, engine::Transform& parent, const std::string& name, glm::vec3 position,
                                 float diameter, glm::vec4 color, int order = 1);

engine::ui::RectTransform* MakeRect(engine::Runtime& rt, engine::SceneObject* parent, const std::string& name, glm::vec2 anchor,
                                    glm::vec2 size, glm::vec2 position = {});
engine::ui::Image* MakeImage(engine::Runtime& rt, engine::SceneObject* parent, const std::string& name, glm::vec2 size,
                             glm::vec2 position, glm::vec4 color, engine::SpriteRef sprite = nullptr);
engine::ui::Text* MakeText(engine::Runtime& rt, engine::SceneObject* parent, const std::string& name, const std::string& text,
                           float size, glm::vec4 color, glm::vec2 box, glm::vec2 position = {},
                           engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter);
// A label with a dark rim, readable on any background: copies in `outline` set `width` units
// around it, drawn beneath it. Returns the label itself; the copies follow its parent's animation.
engine::ui::Text* MakeOutlinedText(engine::Runtime& rt, engine::SceneObject* parent, const std::string& name,
                                   const std::string& text, float size, glm::vec4 color, glm::vec4 outline, float width,
                                   glm::vec2 box, glm::vec2 position = {});
// Titles take the display font; body text keeps the reading font.
void UseTitleFace(engine::ui::Text* text);
// A big rounded button with a bold white label in the title face. Pressed, its face (label and all)
// sinks onto the darker lip beneath it and tints darker.
engine::ui::Button* MakeButton(engine::Runtime& rt, engine::SceneObject* parent, const std::string& label, glm::vec4 color,
                               glm::vec2 position, glm::vec2 size = {620.f, 160.f});
// A round button showing an icon, pressed the same way; `name` names its object ("<name> Button").
engine::ui::Button* MakeIconButton(engine::Runtime& rt, engine::SceneObject* parent, const std::string& name, engine::SpriteRef icon,
                                   glm::vec4 color, glm::vec4 iconColor, glm::vec2 position, float diameter = 150.f);
// A card with depth: a soft shadow beneath, a darker lip along its bottom edge, then the face.
// Returns the holder (named `name`, sized `size`); build the card's contents under it.
struct PanelStyle {
    glm::vec4 face = Look().panel;
    float lip = 14.f;  // canvas units of edge showing below the face
    float shadowAlpha = 0.35f;
};
engine::SceneObject* MakePanel(engine::Runtime& rt, engine::SceneObject* parent, const std::string& name, glm::vec2 size,
                               glm::vec2 position, const PanelStyle& style = {});
// A pill switch whose knob slides: states "On", "Off", "SlideOn", "SlideOff" (ToggleController).
struct Toggle {
    engine::ui::Button* button;
    OVCore::UI::UIAnimator* animator;
};
Toggle MakeToggle(engine::Runtime& rt, engine::SceneObject* parent, glm::vec2 position);

// A full-screen canvas for screens or popups, scaled from the reference resolution.
engine::ui::Canvas* MakeCanvas(engine::Runtime& rt, const std::string& name, int sortOrder,
                               glm::vec2 referenceResolution = REFERENCE_RESOLUTION);

// Root (stretched, canvas group, animator with "Intro" → "Idle" and "Outro"), a dimmed backdrop
// that swallows touches, a safe-area content rectangle, and a centred rounded panel with a title.
// The colours and the animation are a game's to choose; the defaults are the kit's own.
struct PopUpFrame {
    engine::SceneObject* root;
    engine::SceneObject* panel;
    engine::ui::Text* title;
};
struct PopUpStyle {
    glm::vec4 panel = Look().panel;
    glm::vec4 title = Look().ink;
    glm::vec4 dim = Look().dim;
    engine::ControllerRef animator;  // null: PopUpController's "Intro", "Idle" and "Outro"
};
PopUpFrame MakePopUpFrame(engine::Runtime& rt, const std::string& name, const std::string& title, glm::vec2 panelSize = {900.f, 1100.f},
                          const PopUpStyle& style = {});

// The kit's own clips, built in: a popup's "Intro" (fade and grow) → "Idle", "Outro" (fade and
// shrink), animating the root's alpha and "Content/Panel"; a toggle's "On", "Off", "SlideOn", "SlideOff".
engine::ControllerRef PopUpController(engine::Runtime& rt);
engine::ControllerRef ToggleController(engine::Runtime& rt);

// Adds an Animator with the controller and a UIAnimator knowing every state of its first layer.
OVCore::UI::UIAnimator* AddUiAnimator(engine::SceneObject* object, engine::ControllerRef controller);

}  // namespace OVUserInterface::kit
