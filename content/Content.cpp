/*
 * Fills a runtime with the knife game's look, scenes and templates, and describes the game to the
 * framework. RegisterAll and StartGame both run RegisterContent first and then hand KnifeGame() to
 * the framework, differing only in which framework function receives it. The game scene is not
 * registered with the others: it travels in the GameStart as a name and a build function.
 */
#include "content/Content.h"

#include "content/CaptureScene.h"
#include "content/GameScene.h"
#include "content/knife/KnifeContent.h"
#include "content/knife/KnifeCosmetics.h"
#include "content/levels/LevelScenes.h"
#include "content/ranking/AINames.h"
#include "content/showcase/ShowcasePanels.h"
#include "content/showcase/ShowcaseScene.h"
#include "content/ui/GameScreenTemplates.h"
#include "content/ui/Kit.h"
#include "content/ui/RewardsTemplates.h"


namespace content {

std::filesystem::path ContentDir() { return EMBERBLADE_CONTENT_DIR; }

namespace {

// Everything but the game scene and the framework's templates.
void RegisterContent(engine::Runtime& runtime) {
    kit::SetLook(kit::GAME_LOOK);  // before any template is built: the framework's popups take it too
    runtime.RegisterScene(CAPTURE_SCENE, BuildCaptureScene);
    RegisterKnifeContent(runtime);
    RegisterKnifeCosmetics(runtime);
    RegisterLevelScenes(runtime);
    RegisterRewardsTemplates(runtime);
    RegisterGameScreenTemplates(runtime);
    InstallAINames();
    RegisterShowcaseScene(runtime, ShowcasePanels());
}

}  // namespace

// KnifeServices() supplies the rest of the description; only the first scene is set here.
OVCore::GameStart KnifeGame() {
    OVCore::GameStart game = KnifeServices();
    game.firstScene = GAME_SCENE;
    game.buildFirstScene = BuildGameScene;
    return game;
}

void RegisterAll(engine::Runtime& runtime) {
    RegisterContent(runtime);
    OVCore::RegisterGame(runtime, KnifeGame());
}

void StartGame(engine::Runtime& runtime) {
    RegisterContent(runtime);
    OVCore::StartGame(runtime, KnifeGame());
}

}  // namespace content
