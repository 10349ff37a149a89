/*
 * Carries a request for the information popup from the facade through the service hub to CoreUI,
 * which asks its delegate for the template path and opens it. Separately, the relay turns back
 * keys into the core back event that open popups listen to.
 */
#include "framework/ui/CoreUI.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/ui/PopUpBase.h"

namespace OVCore::UI {

void CoreUI::ShowInfoPopUp(std::function<void()> closedCallback, std::string_view overrideBodyText) {
    if (!m_delegate) return;
    // Init needs a popup that really opened, so a null result ends here.
    if (PopUpInfo* popup = PopUpBase::ShowPopUp<PopUpInfo>(m_delegate->GetInfoPopUp(), std::move(closedCallback)))
        popup->Init(overrideBodyText);
}

void BackKeyRelay::OnUpdate() {
    engine::InputState& input = GetRuntime().GetInput();
    // One condition covers both keys, so pressing both in one frame sends a single event.
    if (input.GetKeyDown(engine::Key::Escape) || input.GetKeyDown(engine::Key::Back)) CoreEvents::SendSystemBackPressedEvent();
}

}  // namespace OVCore::UI

namespace OVCore {

void ServiceHub::CoreAccess::ShowPopUpInfo(std::function<void()> closedCallback, std::string_view overrideBodyText) {
    if (m_coreUI) m_coreUI->ShowInfoPopUp(std::move(closedCallback), overrideBodyText);
}

engine::ui::Canvas* ServiceHub::CoreAccess::GetCanvas() const { return m_coreUI ? m_coreUI->GetCanvas() : nullptr; }

}  // namespace OVCore

void Orvane::ShowPopUpInfo(Callback closedCallback, std::string_view overrideBodyText) {
    OVCore::ServiceHub::Core().ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}
