#pragma once
// The framework's popup templates (settings, information, offline earnings) and the core canvas they
// open on.
#include "engine/core/Runtime.h"
#include "framework/ui/CoreUI.h"

namespace OVUserInterface {

inline constexpr const char* POPUP_INFO = "Prefabs/Popups/PopUpInfo";
inline constexpr const char* CORE_CANVAS = "CoreCanvas";

// Registers "Prefabs/Popups/PopUpSettings", "Prefabs/Popups/PopUpInfo" and
// "Prefabs/Popups/OfflineEarningsPopUp" where the game has no template of its own at that path.
void RegisterUiTemplates(engine::Runtime& runtime);
// The canvas popups open on (above the screens), with the back-key relay and the core UI's
// scene side; hand the returned interface to OVCore::UI::CoreUI.
OVCore::Interface::CoreUIInterface* BuildCoreCanvas(engine::Runtime& runtime);

}  // namespace OVUserInterface
