// The race panel's shipped ghost recordings are laps of the panel's own racer. This test records
// them again and compares them with the files in content/GhostData/; with
// EMBERBLADE_WRITE_SHOWCASE_GHOSTS=1 it writes them there instead (after a change to the racer).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/ghosts/GhostFile.h"
#include "framework/gameplay/ghosts/GhostManager.h"
#include "game/showcase/RaceShowcase.h"
#include "support/TempDir.h"

using OVGameplay::GhostManager;

namespace {

struct Variant {
    float speed, lane;
};
constexpr Variant VARIANTS[] = {{2.85f, -0.4f}, {3.1f, 0.4f}, {3.3f, 0.f}};

std::string RecordLap(const Variant& v) {
    testsupport::TempDir dir;
    engine::Runtime rt(engine::RuntimeOptions{.dataDir = dir.Path()});
    auto* racer = rt.CreateObject("Player")->AddComponent<ShowcaseRacer>();
    racer->m_centre = {0.f, -1.2f, 0.f};  // as the panel places it
    racer->m_speed = v.speed;
    racer->m_lane = v.lane;
    racer->m_pointerBoost = false;
    GhostManager* manager = GhostManager::Instance();
    rt.StepFor(0.f);
    manager->StartRecording(racer->GetTransform().Position(), racer->GetTransform().Rotation());
    manager->RecordEvent(ShowcaseRacer::EVENT_LAP);
    for (int frame = 0; frame < 60 * 60 && racer->Laps() < 1; ++frame) {
        rt.StepFor(1.f / 60.f);
        manager->Record(racer->GetTransform().Position(), racer->GetTransform().Rotation());
    }
    const std::string name = manager->FinishRecording("showcase");
    std::ifstream in(dir.Path() / "GhostData" / (name + ".bytes"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ShowcaseGhosts, TheShippedRecordingsAreLapsOfTheShowcaseRacer) {
    const bool write = std::getenv("EMBERBLADE_WRITE_SHOWCASE_GHOSTS") != nullptr;
    const std::filesystem::path folder = content::ContentDir() / "GhostData";
    for (int g = 0; g < 3; ++g) {
        const std::string recorded = RecordLap(VARIANTS[g]);
        ASSERT_FALSE(recorded.empty());
        const std::filesystem::path path = folder / ("Track_lshowcase_g" + std::to_string(g) + ".bytes");
        if (write) {
            std::filesystem::create_directories(folder);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << recorded;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string shipped(std::istreambuf_iterator<char>(in), {});
        OVGameplay::GhostFile::Contents a, b;
        std::string error;
        ASSERT_TRUE(OVGameplay::GhostFile::Decode(shipped, a, error)) << path << ": " << error;
        ASSERT_TRUE(OVGameplay::GhostFile::Decode(recorded, b, error)) << error;
        ASSERT_EQ(a.frames.size(), b.frames.size()) << path << " is out of date";
        for (size_t i = 0; i < a.frames.size(); ++i) {
            EXPECT_NEAR(a.frames[i].position.x, b.frames[i].position.x, 1e-3f) << i;
            EXPECT_NEAR(a.frames[i].position.y, b.frames[i].position.y, 1e-3f) << i;
            EXPECT_EQ(a.frames[i].frameEvent, b.frames[i].frameEvent) << i;
        }
        // The lap event sits on the first interval, so the player fires it as the lap starts.
        EXPECT_EQ(a.frames[1].frameEvent, 1 << ShowcaseRacer::EVENT_LAP);
    }
}

}  // namespace
