#pragma once
// "NEW BEST!" on an end panel when the level just played went further along its track than ever
// before (the record the end panel's report keeps per level), with the new-record sound. It reads
// the record before the report writes this level's share into it: it is added to the panel first.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class NewBestTag : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_tag;  // shown on a new best
    bool m_complete = false;                 // on the level-complete panel

    // A share beats the record when it is above it and above nothing.
    static bool IsNewBest(float share, float record) { return share > record && share > 0.f; }

    void OnCreate() override;
    bool Shown() const { return m_shown; }

private:
    bool m_shown = false;
};
