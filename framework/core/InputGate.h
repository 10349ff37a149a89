#pragma once
namespace OVCore {

// What the core accessor asks of the core input controller: per-finger pointer flags, already gated
// by open popups and interstitials. The core input controller implements it.
class IInputGate {
public:
    virtual ~IInputGate() = default;
    virtual bool GetMouseButtonDown(int fingerIndex) const = 0;  // pressed this frame
    virtual bool GetMouseButton(int fingerIndex) const = 0;      // held
    virtual bool GetMouseButtonUp(int fingerIndex) const = 0;    // released this frame
};

}  // namespace OVCore
