#pragma once
// The framework's UI kit under the short name the game's builders use, with the knife game's own
// look in place of the kit's neutral colours: warm cream cards, dark plum ink, ember orange.
#include "framework/ui/UiKit.h"

namespace content::kit {
using namespace OVUserInterface::kit;

inline constexpr Palette GAME_LOOK{
    {1.f, 0.965f, 0.914f, 1.f},      // panel: warm cream
    {0.227f, 0.180f, 0.224f, 1.f},   // ink: dark plum
    {1.f, 0.478f, 0.239f, 1.f},      // accent: ember orange
    {0.298f, 0.851f, 0.392f, 1.f},   // positive
    {0.545f, 0.435f, 0.478f, 1.f},   // muted: dusty plum, readable under white icons
    {0.f, 0.f, 0.f, 0.6f},           // dim
};
inline constexpr glm::vec4 PANEL = GAME_LOOK.panel;
inline constexpr glm::vec4 INK = GAME_LOOK.ink;
inline constexpr glm::vec4 ACCENT = GAME_LOOK.accent;
inline constexpr glm::vec4 POSITIVE = GAME_LOOK.positive;
inline constexpr glm::vec4 MUTED = GAME_LOOK.muted;
inline constexpr glm::vec4 DIM = GAME_LOOK.dim;
inline constexpr glm::vec4 EMBER_DARK{0.55f, 0.16f, 0.08f, 1.f};  // the logo's rim
inline constexpr glm::vec4 FLAME_YELLOW{1.f, 0.84f, 0.35f, 1.f};

}  // namespace content::kit
