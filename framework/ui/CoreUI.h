#pragma once
// The core services' UI: the core canvas popups open on, and a ready-made information popup.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "framework/core/BaseBehaviour.h"

namespace OVCore::UI {

class CoreUI {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::string GetInfoPopUp() = 0;             // resource path of the information popup
        virtual std::string GetForceConnectionPopUp() = 0;  // resource path of the connection popup
        virtual engine::ui::Canvas* GetCanvas() = 0;
    };

    explicit CoreUI(IDelegate* del = nullptr) : m_delegate(del) {}
    void SetDelegate(IDelegate* del) { m_delegate = del; }

    // Nothing without a delegate; an empty text keeps the template's own.
    void ShowInfoPopUp(std::function<void()> closedCallback = nullptr, std::string_view overrideBodyText = {});
    engine::ui::Canvas* GetCanvas() const { return m_delegate ? m_delegate->GetCanvas() : nullptr; }

private:
    IDelegate* m_delegate = nullptr;
};

// Raises the core back-button event when Escape or the platform's back key goes down. Placed on
// the core canvas by content (one per game).
class BackKeyRelay : public BaseBehaviour {
public:
    void OnUpdate() override;
};

}  // namespace OVCore::UI

namespace OVCore::Interface {

// The scene's side of the core UI: its three fields are set on the template.
class CoreUIInterface : public BaseBehaviour, public OVCore::UI::CoreUI::IDelegate {
public:
    std::string m_infoPopUp;
    std::string m_forceConnectionPopUp;
    engine::Ref<engine::ui::Canvas> m_canvas;

    std::string GetInfoPopUp() override { return m_infoPopUp; }
    std::string GetForceConnectionPopUp() override { return m_forceConnectionPopUp; }
    engine::ui::Canvas* GetCanvas() override { return m_canvas.Get(); }
};

}  // namespace OVCore::Interface
