#pragma once
// Plays the sound list's AutoButton click whenever the pointer presses a selectable UI control,
// unless the control is tagged DONT_TRIGGER_AUTO_SOUND_TAG or sound effects are off. Runs in the
// late hook, after the UI event system has selected what this frame's press hit.
#include "engine/core/Component.h"

class AudioAutoButton : public engine::Component {
public:
    static inline const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";

    void OnLateUpdate() override;
};
