#pragma once
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Runtime.h"
#include "engine/image/Texture.h"

namespace content {

// What surrounds every level: the sun and the sky, which turns to sunset while the knife runs. The
// ground and the props come with each level, in its theme (DressWorld).
void BuildWorld(engine::Runtime& runtime);

// The track's boards and rails in a theme.
struct TrackLook {
    glm::vec4 board;
    glm::vec4 rail;
    std::shared_ptr<engine::Texture> texture;
    float smoothness = 0.2f;
};
// An unknown theme gets the first one's look.
TrackLook TrackLookOf(const std::string& theme);
// The world the pieces of the current level are dressed in: that of the last one dressed (held by
// the sky, so it goes with the runtime), or the first theme before any.
std::string CurrentWorldTheme();
// Gives a built track (a "track" level object with its "Rail" children) the look.
void StyleTrack(engine::SceneObject& track, const TrackLook& look);

// Turns the sky and the sun to `theme` and builds its ground and its props along a track of
// `trackLength` metres from the origin along +z, under `parent` (so they go with the level), with
// room for the start piece before it and the finish after it.
void DressWorld(engine::Runtime& runtime, engine::Transform* parent, const std::string& theme, float trackLength);

}  // namespace content
