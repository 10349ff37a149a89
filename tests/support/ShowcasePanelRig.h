#pragma once
// A runtime with the game's content and the showcase scene opened on one panel, as a user who
// picked its tab would see it after a few frames.
#include <filesystem>
#include <memory>
#include <string>

#include "content/Content.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Runtime.h"
#include "support/ContentRig.h"

namespace testsupport {

struct OpenedPanel {
    std::unique_ptr<engine::Runtime> rt;
    int index = -1;  // the panel's place in content::ShowcasePanels()
};

inline OpenedPanel OpenShowcasePanel(const std::string& name, const std::filesystem::path& dataDir = {}) {
    OpenedPanel opened;
    opened.rt = MakeContentRuntime(dataDir);
    const auto panels = content::ShowcasePanels();
    opened.index = content::FindShowcasePanel(panels, name);
    content::RegisterShowcaseScene(*opened.rt, panels, opened.index);
    opened.rt->LoadSceneAsync(content::SHOWCASE_SCENE, engine::LoadSceneMode::Single);
    opened.rt->RunFrames(3);
    return opened;
}

}  // namespace testsupport
