#pragma once
// Building blocks for a game's screen and popup templates: a default palette, rounded sprites, text,
// big rounded buttons, animated toggles and the popup frame every popup shares.
//
// A template builder makes a popup like this:
//   auto frame = kit::MakePopupFrame(rt, "PopUpThing", "Title");   // dim, panel, intro/outro animator
//   auto* popup = frame.root->AddComponent<MyPopup>();
//   kit::MakeButton(rt, frame.panel, "Close", kit::ACCENT, {0, -380})->OnClick().AddListener(popup, &MyPopup::OnClosePressed);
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

inline constexpr glm::vec4 PANEL{1.f, 0.965f, 0.914f, 1.f};   // warm cream
inline constexpr glm::vec4 INK{0.227f, 0.180f, 0.224f, 1.f};  // dark plum text
inline constexpr glm::vec4 ACCENT{1.f, 0.478f, 0.239f, 1.f};  // ember orange
inline constexpr glm::vec4 POSITIVE{0.298f, 0.851f, 0.392f, 1.f};
inline constexpr glm::vec4 MUTED{0.78f, 0.78f, 0.80f, 1.f};
inline constexpr glm::vec4 DIM{0.f, 0.f, 0.f, 0.6f};
inline constexpr glm::vec4 WHITE{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 GOLD{1.f, 0.78f, 0.22f, 1.f};  // coins and rewards
inline constexpr glm::vec2 REFERENCE_RESOLUTION{1080.f, 1920.f};

// Shared white sprites, tinted by each image's colour.
engine::SpriteRef RoundedSprite();  // nine-sliced, 40-unit corners
engine::SpriteRef PillSprite();     // nine-sliced, fully round ends at 100 units high
engine::SpriteRef CircleSprite();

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
// A big rounded button with a bold white label, pressed darker.
engine::ui::Button* MakeButton(engine::Runtime& rt, engine::SceneObject* parent, const std::string& label, glm::vec4 color,
                               glm::vec2 position, glm::vec2 size = {620.f, 160.f});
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
struct PopupFrame {
    engine::SceneObject* root;
    engine::SceneObject* panel;
    engine::ui::Text* title;
};
struct PopupStyle {
    glm::vec4 panel = PANEL;
    glm::vec4 title = INK;
    glm::vec4 dim = DIM;
    engine::ControllerRef animator;  // null: PopupController's "Intro", "Idle" and "Outro"
};
PopupFrame MakePopupFrame(engine::Runtime& rt, const std::string& name, const std::string& title, glm::vec2 panelSize = {900.f, 1100.f},
                          const PopupStyle& style = {});

// The kit's own clips, built in: a popup's "Intro" (fade and grow) → "Idle", "Outro" (fade and
// shrink), animating the root's alpha and "Content/Panel"; a toggle's "On", "Off", "SlideOn", "SlideOff".
engine::ControllerRef PopupController(engine::Runtime& rt);
engine::ControllerRef ToggleController(engine::Runtime& rt);

// Adds an Animator with the controller and a UIAnimator knowing every state of its first layer.
OVCore::UI::UIAnimator* AddUiAnimator(engine::SceneObject* object, engine::ControllerRef controller);

}  // namespace OVUserInterface::kit
