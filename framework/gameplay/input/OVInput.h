#pragma once
// The game's gated per-finger button queries. Each forwards to the core accessor of the services
// hub, which answers false when there is no input controller and while input is stopped (an
// input-stopping popup or an interstitial is showing). Used before the service start-up created
// the core accessor, they throw std::logic_error.
namespace OVGameplay {

class OVInput {
public:
    static bool GetMouseButtonDown(int fingerIndex);  // pressed this frame
    static bool GetMouseButton(int fingerIndex);      // held
    static bool GetMouseButtonUp(int fingerIndex);    // released this frame
};

}  // namespace OVGameplay
