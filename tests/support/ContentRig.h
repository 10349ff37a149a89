#pragma once
// A runtime as the game and the showcase start one: the game's content folder, its save store and
// every builder registered. Held by pointer: a runtime does not move.
#include <filesystem>
#include <memory>

#include "content/Content.h"
#include "engine/core/Runtime.h"

namespace testsupport {

inline std::unique_ptr<engine::Runtime> MakeContentRuntime(const std::filesystem::path& dataDir = {}) {
    engine::RuntimeOptions options;
    options.contentDir = content::ContentDir();
    options.dataDir = dataDir;
    auto rt = std::make_unique<engine::Runtime>(options);
    content::InstallPreferenceStore(*rt);
    content::RegisterAll(*rt);
    return rt;
}

}  // namespace testsupport
