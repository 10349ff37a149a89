#include "content/Content.h"

#include "content/CaptureScene.h"
#include "content/GameScene.h"
#include "content/knife/KnifeContent.h"
#include "content/knife/KnifeCosmetics.h"
#include "content/levels/LevelScenes.h"
#include "content/ranking/AINames.h"
#include "content/showcase/ShowcaseScene.h"
#include "content/ui/EconomyTemplates.h"
#include "content/ui/GameScreenTemplates.h"
#include "content/ui/RewardsTemplates.h"
#include "framework/ui/UiTemplates.h"

#include "engine/prefs/PreferenceStore.h"

namespace content {

std::filesystem::path ContentDir() { return EMBERBLADE_CONTENT_DIR; }

void RegisterAll(engine::Runtime& runtime) {
    runtime.RegisterScene(GAME_SCENE, BuildGameScene);
    runtime.RegisterScene(CAPTURE_SCENE, BuildCaptureScene);
    RegisterKnifeContent(runtime);
    RegisterKnifeCosmetics(runtime);
    RegisterLevelScenes(runtime);
    RegisterUiTemplates(runtime);
    RegisterEconomyTemplates(runtime);
    RegisterRewardsTemplates(runtime);
    RegisterGameScreenTemplates(runtime);
    InstallAINames();
    RegisterShowcaseScene(runtime, ShowcasePanels());
}

void InstallPreferenceStore(engine::Runtime& runtime) {
    if (!runtime.GetSystem<engine::PreferenceStore>()) runtime.AddSystem<engine::PreferenceStore>(runtime.Options().dataDir);
}

void StartGame(engine::Runtime& runtime) {
    InstallPreferenceStore(runtime);
    RegisterAll(runtime);
    runtime.LoadSceneAsync(GAME_SCENE, engine::LoadSceneMode::Single);
}

}  // namespace content
