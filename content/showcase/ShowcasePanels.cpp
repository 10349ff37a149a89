#include "content/showcase/ShowcasePanels.h"

#include "content/audio/AudioContent.h"
#include "framework/ui/UiTemplates.h"
#include "engine/core/SceneObject.h"
#include "framework/boot/Bootstrap.h"
#include "framework/core/ServiceHub.h"
#include "game/flow/ProjectSaveDataInterface.h"

namespace content {

void EnsureShowcaseServices(engine::Runtime& rt) {
    if (OVCore::ServiceHub::HasCore()) return;
    rt.BeginBatch();
    engine::SceneObject* boot = rt.CreateObject("Bootstrap");
    auto* bootstrap = boot->AddComponent<OVCore::Bootstrap>();
    bootstrap->m_saveDataInterface = boot->AddComponent<ProjectSaveDataInterface>();
    bootstrap->m_audioInterface = AddAudioInterface(*boot);
    bootstrap->m_coreUIInterface = OVUserInterface::BuildCoreCanvas(rt);
    rt.EndBatch();
}

std::vector<ShowcasePanel> ShowcasePanels() {
    std::vector<ShowcasePanel> panels;
    AddMotionPanels(panels);
    AddOpponentPanels(panels);
    AddEconomyPanels(panels);
    AddRewardsPanels(panels);
    AddControlsPanels(panels);
    return panels;
}

}  // namespace content
