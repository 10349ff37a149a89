#pragma once
// One cosmetic: an interchangeable look with its id, the name text shown unchanged, the object the
// game shows while it is worn, and its icon. Authored data.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/image/Sprite.h"

namespace OVGameplay {

struct CosmeticData {
    std::string clientID;
    std::string localKey;
    engine::Ref<engine::SceneObject> gameObject;
    engine::SpriteRef displayImage;
};

}  // namespace OVGameplay
