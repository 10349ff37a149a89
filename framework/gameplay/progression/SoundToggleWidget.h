#pragma once
// One on/off button for music and sound effects together: a press sets both to the opposite of
// the music flag.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace OVGameplay {

class SoundToggleWidget : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_on;   // shown while music is on
    engine::Ref<engine::SceneObject> m_off;  // shown while it is off

    void OnStart() override { Show(); }
    void OnMusicTooglePressed();

private:
    void Show();
};

}  // namespace OVGameplay
