/*
 * Starts the services the showcase panels run on, at most once per core, and gathers the panels
 * from each Add…Panels function into one list, whose order becomes the tab order.
 */
#include "content/showcase/ShowcasePanels.h"

#include "content/audio/AudioContent.h"
#include "engine/core/Runtime.h"
#include "framework/core/ServiceHub.h"
#include "game/flow/ProjectSaveDataInterface.h"

namespace content {

OVCore::GameStart KnifeServices() {
    OVCore::GameStart game;
    game.name = "emberblade";
    game.buckets = [](OVCore::GameStart::Buckets& buckets) { ProjectSaveDataInterface().CreateProjectBuckets(buckets); };
    game.sounds = BuildAudioSoundList;
    return game;
}

void EnsureShowcaseServices(engine::Runtime& rt) {
    // A core already in place makes this call do nothing, so each panel may call it first without
    // starting the services twice.
    if (OVCore::ServiceHub::HasCore()) return;
    // The game's own start-up, so a panel runs on exactly the services the game has.
    rt.BeginBatch();
    OVCore::BuildStartup(rt, KnifeServices());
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
