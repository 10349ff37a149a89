#pragma once
// What the knife of the current level measured, for reports (autoplay, the debug overlay).
#include "engine/core/Runtime.h"

struct KnifeReport {
    float fill = 0.f;
    float burnt = 0.f;
    float travel = 0.f;         // fraction of the level distance it may travel (past 1 with heat to spare for cuts)
    float effectiveFill = 0.f;  // the fill less the burn's weight: what decided the travel
    float travelled = 0.f;      // fraction of the level distance travelled so far
    bool burntKnife = false;    // burnt through during heating: it never travels
    float toFinish = 0.f;       // share of the way to the finish line travelled (see WithTrack)

    static KnifeReport Read(engine::Runtime& runtime);
    // Read, with `toFinish` measured against the loaded level's finish line (a scene search: for
    // end screens, not for every frame).
    static KnifeReport WithTrack(engine::Runtime& runtime);
};
