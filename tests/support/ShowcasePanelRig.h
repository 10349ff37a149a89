#pragma once
// A runtime with the game's content and the showcase scene opened on one panel, as a user who
// picked its tab would see it after a few frames.
#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "content/Content.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Runtime.h"
#include "support/ContentRig.h"

namespace testsupport {

struct OpenedPanel {
    std::unique_ptr<engine::Runtime> rt;
    int index = -1;  // the panel's place in content::ShowcasePanels()
};

// `screen` in pixels; zero keeps the runtime's default.
inline OpenedPanel OpenShowcasePanel(const std::string& name, const std::filesystem::path& dataDir = {}, glm::ivec2 screen = {}) {
    OpenedPanel opened;
    opened.rt = MakeContentRuntime(dataDir);
    if (screen.x > 0 && screen.y > 0) opened.rt->GetInput().SetScreenSize(screen.x, screen.y);
    const auto panels = content::ShowcasePanels();
    opened.index = content::FindShowcasePanel(panels, name);
    content::RegisterShowcaseScene(*opened.rt, panels, opened.index);
    opened.rt->LoadSceneAsync(content::SHOWCASE_SCENE, engine::LoadSceneMode::Single);
    opened.rt->RunFrames(3);
    return opened;
}

}  // namespace testsupport
