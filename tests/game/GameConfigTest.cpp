#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameConfig.h"

namespace {

TEST(GameConfig, ShippedAssetsLoadOnFirstUse) {
    engine::RuntimeOptions options;
    options.contentDir = content::ContentDir();
    engine::Runtime rt(options);
    GameplayConfig::SetInstance(nullptr);
    GameplayConfig* c = GameplayConfig::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->KnifeSpeed, 10.f);
    EXPECT_FLOAT_EQ(c->MinFillThreshold, 0.9f);
    EXPECT_FALSE(c->KnifeJumpCurve.keys.empty());
    EXPECT_NEAR(c->KnifeJumpCurve.Evaluate(0.5f), 1.f, 1e-5f);
    EXPECT_EQ(GameplayConfig::Instance(), c) << "later uses return the kept asset";
    ASSERT_NE(AssetsConfig::Instance(), nullptr);
    EXPECT_EQ(AssetsConfig::Instance()->WoodChipVFX, "Prefabs/VFX/WoodChips");
}

TEST(GameConfig, FirstAssetOfItsTypeWinsAndMissingFieldsKeepDefaults) {
    engine::Runtime rt;  // no content folder: only registered resources
    rt.RegisterResource("Config/a.json", R"({"type":"AssetsConfig","WoodChipVFX":"x"})");
    rt.RegisterResource("Config/b.json", R"({"type":"GameplayConfig","KnifeSpeed":4})");
    rt.RegisterResource("Config/c.json", R"({"type":"GameplayConfig","KnifeSpeed":99})");
    rt.RegisterResource("Config/0broken.json", "{not json");
    GameplayConfig::SetInstance(nullptr);
    engine::LogCapture log;
    GameplayConfig* c = GameplayConfig::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->KnifeSpeed, 4.f);
    EXPECT_FLOAT_EQ(c->BlowtorchSensitivity, 30.f);
    EXPECT_FLOAT_EQ(c->JumpHeightMult, 10.f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "0broken.json"));
    GameplayConfig::SetInstance(nullptr);
}

TEST(GameConfig, NoAssetMeansNoInstance) {
    engine::Runtime rt;
    AssetsConfig::SetInstance(nullptr);
    engine::LogCapture log;
    EXPECT_EQ(AssetsConfig::Instance(), nullptr);
    EXPECT_EQ(AssetsConfig::Instance(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "looked for once";
    AssetsConfig::SetInstance(nullptr);
}

// The progression switch: on unless the asset turns it off with a boolean; anything else keeps it on.
TEST(GameConfig, ProgressionSwitch) {
    struct Case {
        const char* json;
        bool on;
    } cases[] = {
        {R"({"type":"GameplayConfig"})", true},
        {R"({"type":"GameplayConfig","ProgressionEnabled":false})", false},
        {R"({"type":"GameplayConfig","ProgressionEnabled":true})", true},
        {R"({"type":"GameplayConfig","ProgressionEnabled":0})", true},
        {R"({"type":"GameplayConfig","ProgressionEnabled":"false"})", true},
    };
    for (const Case& c : cases) {
        auto config = GameplayConfig::FromJsonText(c.json);
        ASSERT_NE(config, nullptr) << c.json;
        EXPECT_EQ(config->ProgressionEnabled, c.on) << c.json;
        GameplayConfig::SetInstance(config);
        EXPECT_EQ(GameplayConfig::Progression(), c.on) << c.json;
    }
    GameplayConfig::SetInstance(nullptr);
}

}  // namespace
