#pragma once
// The game as the plain level loop, for the loop's own tests: the shipped GameplayConfig with the
// progression switched off, held while the guard lives (the config is held across runtimes).
#include <memory>

#include "content/Content.h"
#include "game/flow/GameConfig.h"
#include "support/Files.h"

namespace testsupport {

class PlainLevelLoop {
public:
    PlainLevelLoop() {
        auto config = GameplayConfig::FromJsonText(ReadFile(content::ContentDir() / "Config" / "GameplayConfig.json"));
        if (!config) config = std::make_shared<GameplayConfig>();
        config->ProgressionEnabled = false;
        GameplayConfig::SetInstance(config);
    }
    ~PlainLevelLoop() { GameplayConfig::SetInstance(nullptr); }
    PlainLevelLoop(const PlainLevelLoop&) = delete;
    PlainLevelLoop& operator=(const PlainLevelLoop&) = delete;
};

}  // namespace testsupport
