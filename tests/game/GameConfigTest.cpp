/*
 * Checks how the two config assets, GameplayConfig and AssetsConfig, are found, parsed and kept.
 * There are two ways in: Instance() searches the resources of the running engine::Runtime and
 * keeps what it finds for later calls, while FromJsonText() parses a given text directly. The kept
 * instance is static and outlives each test, so tests clear it with SetInstance(nullptr) before a
 * lookup that must really search. Errors are observed through engine::LogCapture, which has to
 * exist before the lookup or parse that logs them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>

#include "support/TempDir.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameConfig.h"

namespace {

TEST(GameConfig, ShippedAssetsLoadOnFirstUse) {
    engine::RuntimeOptions options;
    options.contentDir = content::ContentDir();
    engine::Runtime rt(options);
    // Without this, an asset kept by an earlier test in the same process would be returned and the
    // shipped file would not be looked for.
    GameplayConfig::SetInstance(nullptr);
    GameplayConfig* c = GameplayConfig::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->KnifeSpeed, 10.f);
    EXPECT_FLOAT_EQ(c->MinFillThreshold, 0.9f);
    EXPECT_FALSE(c->KnifeJumpCurve.keys.empty());
    // The jump curve passes through 1 at time 0.5; the tolerance allows for rounding in the
    // interpolation.
    EXPECT_NEAR(c->KnifeJumpCurve.Evaluate(0.5f), 1.f, 1e-5f);
    EXPECT_EQ(GameplayConfig::Instance(), c) << "later uses return the kept asset";
    ASSERT_NE(AssetsConfig::Instance(), nullptr);
    EXPECT_EQ(AssetsConfig::Instance()->WoodChipVFX, "Prefabs/VFX/WoodChips");
}

TEST(GameConfig, FirstAssetOfItsTypeWinsAndMissingFieldsKeepDefaults) {
    engine::Runtime rt;  // no content folder: only registered resources
    // The search must pass over a.json, which has another type, and stop at b.json, so KnifeSpeed
    // is 4 and not the 99 of c.json.
    rt.RegisterResource("Config/a.json", R"({"type":"AssetsConfig","WoodChipVFX":"x"})");
    rt.RegisterResource("Config/b.json", R"({"type":"GameplayConfig","KnifeSpeed":4})");
    rt.RegisterResource("Config/c.json", R"({"type":"GameplayConfig","KnifeSpeed":99})");
    // Registered last but first by name. Its logged error shows that the search met the file, and
    // the 4 read below shows that it carried on after it.
    rt.RegisterResource("Config/0broken.json", "{not json");
    GameplayConfig::SetInstance(nullptr);
    engine::LogCapture log;
    GameplayConfig* c = GameplayConfig::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->KnifeSpeed, 4.f);
    // b.json sets only KnifeSpeed, so this field and the next show the built-in defaults, 30 and
    // 10.
    EXPECT_FLOAT_EQ(c->BlowtorchSensitivity, 30.f);
    EXPECT_FLOAT_EQ(c->JumpHeightMult, 10.f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "0broken.json"));
    GameplayConfig::SetInstance(nullptr);
}

// Every tuning value is checked for type and range: a bad one keeps its default, in one line naming
// the file, the key and the allowed range; never a bare type error, never infinity in the game.
TEST(GameConfig, BadValuesKeepTheirDefaultsWithALineNamingFileKeyAndRange) {
    // The rows cover wrong types, values outside the range and numbers too big for a float: 1e39
    // and 1e308 are valid doubles, but the largest float is about 3.4e38, so the check has to come
    // before the narrowing.
    struct Case {
        // JSON members without the outer braces; the loop puts them after a valid KnifeSpeed.
        const char* members;
        // What must follow the file name in the log line. Some rows give only the quoted key,
        // others go on to the range or the expected form.
        const char* line;
        // Confirms on the parsed config that the field kept its default.
        std::function<void(const GameplayConfig&)> check;
    } cases[] = {
        {R"("KnifeSpeed": 0)", "\"KnifeSpeed\" must be a number from 0.1 to 100, not 0; using 10",
         [](auto& c) { EXPECT_EQ(c.KnifeSpeed, 10.f); }},
        {R"("KnifeSpeed": 1e308)", "\"KnifeSpeed\"", [](auto& c) { EXPECT_EQ(c.KnifeSpeed, 10.f); }},
        {R"("KnifeSpeed": "fast")", "\"KnifeSpeed\"", [](auto& c) { EXPECT_EQ(c.KnifeSpeed, 10.f); }},
        {R"("BlowtorchSensitivity": null)", "\"BlowtorchSensitivity\" must be a number from 0.01 to 1000",
         [](auto& c) { EXPECT_EQ(c.BlowtorchSensitivity, 30.f); }},
        {R"("MinFillThreshold": 1.5)", "\"MinFillThreshold\" must be a number from 0.01 to 1",
         [](auto& c) { EXPECT_EQ(c.MinFillThreshold, 0.9f); }},
        {R"("MinTravelDist": -0.1)", "\"MinTravelDist\"", [](auto& c) { EXPECT_EQ(c.MinTravelDist, 0.1f); }},
        {R"("BurntPower": [2])", "\"BurntPower\"", [](auto& c) { EXPECT_EQ(c.BurntPower, 1.f); }},
        {R"("JumpHeightMult": true)", "\"JumpHeightMult\"", [](auto& c) { EXPECT_EQ(c.JumpHeightMult, 10.f); }},
        {R"("MeshExpandSpeed": 1e39)", "\"MeshExpandSpeed\"", [](auto& c) { EXPECT_EQ(c.MeshExpandSpeed, 0.5f); }},
        {R"("KnifeJumpCurve": [[0, 0], [0.5, 1e39]])", "\"KnifeJumpCurve\" must be a list of [time, value] pairs",
         [](auto& c) { EXPECT_TRUE(c.KnifeJumpCurve.keys.empty()); }},
        {R"("KnifeJumpCurve": [[0, 0], [2, 1]])", "\"KnifeJumpCurve\"", [](auto& c) { EXPECT_TRUE(c.KnifeJumpCurve.keys.empty()); }},
        {R"("KnifeJumpCurve": {"0": 1})", "\"KnifeJumpCurve\"", [](auto& c) { EXPECT_TRUE(c.KnifeJumpCurve.keys.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        engine::LogCapture log;
        // The KnifeSpeed rows repeat the key, as in {"KnifeSpeed": 10, "KnifeSpeed": 0}; the
        // message saying "not 0" shows that the later value is the one judged. The second argument
        // is the name that the log line starts with.
        auto config = GameplayConfig::FromJsonText(std::string("{\"KnifeSpeed\": 10, ") + c.members + "}", "Config/G.json");
        ASSERT_NE(config, nullptr);
        // One bad value gives exactly one line. This is an assert because the failure text below
        // reads Entries()[0], which needs an entry to be there.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(std::string("Config/G.json: ") + c.line)) << log.Entries()[0].message;
        c.check(*config);
    }
}

// A wrong "type" names the file and key instead of stopping the game; the other assets still load.
TEST(GameConfig, AWrongTypeFieldSkipsTheFileWithALine) {
    engine::Runtime rt;
    rt.RegisterResource("Config/a.json", R"({"type": 5, "KnifeSpeed": 3})");
    rt.RegisterResource("Config/b.json", R"({"type": "GameplayConfig", "KnifeSpeed": 4})");
    rt.RegisterResource("Config/c.json", R"({"type": "AssetsConfig", "WoodChipVFX": ["x"]})");
    rt.RegisterResource("Config/d.json", R"({"type": "AssetsConfig", "WoodChipVFX": 1})");
    // Both slots are cleared, since the error count at the end relies on each type being searched
    // for once.
    GameplayConfig::SetInstance(nullptr);
    AssetsConfig::SetInstance(nullptr);
    engine::LogCapture log;
    ASSERT_NE(GameplayConfig::Instance(), nullptr);
    EXPECT_EQ(GameplayConfig::Instance()->KnifeSpeed, 4.f);
    EXPECT_TRUE(log.Contains("Config/a.json: \"type\" must be a string naming the asset; skipped"));
    ASSERT_NE(AssetsConfig::Instance(), nullptr);
    // c.json still wins as the first asset of its type: the list costs it only that one field. The
    // search does not go on to d.json, whose number would have added a fourth error.
    EXPECT_EQ(AssetsConfig::Instance()->WoodChipVFX, "");
    EXPECT_TRUE(log.Contains("Config/c.json: \"WoodChipVFX\" must be a string, not a list"));
    // a.json is met by both lookups, c.json by the one for AssetsConfig.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    GameplayConfig::SetInstance(nullptr);
    AssetsConfig::SetInstance(nullptr);
}

// A FIFO or a link to a device in the config folder is refused by name at once, not read for ever.
TEST(GameConfig, HostileFilesInTheFolderAreRefusedByName) {
    testsupport::TempDir temp;
    std::filesystem::create_directories(temp.Path() / "Config");
    // Opening a FIFO for reading normally blocks until a writer comes, and here none does, so a
    // plain read would hang the test.
    ASSERT_EQ(::mkfifo((temp.Path() / "Config" / "0fifo.json").c_str(), 0600), 0);
    // /dev/zero has no end, so reading it whole would not finish.
    std::filesystem::create_symlink("/dev/zero", temp.Path() / "Config" / "1zero.json");
    // The brackets balance, so only the depth of 100000 is wrong; a parser that recurses without a
    // limit could run out of stack here.
    std::ofstream(temp.Path() / "Config" / "2deep.json") << std::string(100000, '[') << std::string(100000, ']');
    // Last by name, so the three bad files come before it and loading it shows that none of them
    // stopped the search.
    std::ofstream(temp.Path() / "Config" / "3good.json") << R"({"type": "GameplayConfig", "KnifeSpeed": 5})";
    engine::RuntimeOptions options;
    options.contentDir = temp.Path();
    engine::Runtime rt(options);
    GameplayConfig::SetInstance(nullptr);
    engine::LogCapture log;
    ASSERT_NE(GameplayConfig::Instance(), nullptr);
    EXPECT_EQ(GameplayConfig::Instance()->KnifeSpeed, 5.f);
    // One error for each refused file, and none for the good one.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    for (const char* name : {"0fifo.json", "1zero.json", "2deep.json"}) EXPECT_TRUE(log.Contains(name)) << name;
    EXPECT_TRUE(log.Contains("nested deeper than 64 levels"));
    GameplayConfig::SetInstance(nullptr);
}

TEST(GameConfig, NoAssetMeansNoInstance) {
    engine::Runtime rt;
    AssetsConfig::SetInstance(nullptr);
    engine::LogCapture log;
    EXPECT_EQ(AssetsConfig::Instance(), nullptr);
    // The second call gives null again without a second error: a failed search is remembered, so
    // code that keeps asking does not fill the log.
    EXPECT_EQ(AssetsConfig::Instance(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "looked for once";
    AssetsConfig::SetInstance(nullptr);
}

// The progression switch: on unless the asset turns it off with a boolean; anything else keeps it on.
TEST(GameConfig, ProgressionSwitch) {
    // 0 and "false" look like an off switch but are not booleans, so neither may turn progression
    // off.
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
        // Progression() takes no config and reads the kept instance, so each row has to be
        // installed before it is asked.
        GameplayConfig::SetInstance(config);
        EXPECT_EQ(GameplayConfig::Progression(), c.on) << c.json;
    }
    // Drops the last row's config so that later tests in the process do not find it.
    GameplayConfig::SetInstance(nullptr);
}

}  // namespace
