#pragma once
// The framework's popup templates (settings, information) and the core canvas they open on.
#include "engine/core/Runtime.h"
#include "framework/ui/CoreUI.h"

namespace OVUserInterface {

inline constexpr const char* POPUP_INFO = "Prefabs/Popups/PopUpInfo";
inline constexpr const char* CORE_CANVAS = "CoreCanvas";

// Registers "Prefabs/Popups/PopUpSettings" and "Prefabs/Popups/PopUpInfo".
void RegisterUiTemplates(engine::Runtime& runtime);
// The canvas popups open on (above the screens), with the back-key relay and the core UI's
// scene side; hand the returned interface to OVCore::UI::CoreUI.
OVCore::Interface::CoreUIInterface* BuildCoreCanvas(engine::Runtime& runtime);

}  // namespace OVUserInterface
