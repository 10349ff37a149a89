#pragma once
// Behaviours of the showcase's rewards panel: the knife stand shown only while the panel is open, and
// the panel's view refreshed once the cosmetic lists are configured and at every equip and unlock.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// Deactivates m_target when this component's object goes.
class HideOnDestroy : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_target;
    void OnDestroy() override;
};

// Calls m_show once, on the first frame the cosmetic manager has configured its lists (it does that
// on its own first frame).
class ShowWhenCosmeticsConfigured : public engine::Component {
public:
    std::function<void()> m_show;
    void OnUpdate() override;

private:
    bool m_shown = false;
};

// Calls m_show at every equip and unlock of a cosmetic, whoever makes it.
class FollowCosmetics : public engine::Component {
public:
    std::function<void()> m_show;
    void OnCreate() override;
    void OnDestroy() override;
};
