// `prefs import` of save buckets the game could not read: refused before anything changes, rather
// than kept aside unread at the next start.
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/core/BucketBase.h"
#include "framework/core/Compression.h"
#include "support/Cli.h"
#include "support/TempDir.h"

namespace {

using OVCore::SaveData::BucketBase;
using OVCore::Utils::Compression;

TEST(PrefsImport, BucketsTheGameCannotReadAreRefused) {
    testsupport::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    // Every call works on the same data folder, so each step sees what the earlier ones left
    // stored there.
    auto run = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--data-dir", data};
        all.insert(all.end(), args.begin(), args.end());
        return testsupport::RunBinary(all, dir.Path());
    };
    ASSERT_EQ(run({"save", "set", "current_xp", "3", "--type", "int"}).code, 0);
    const std::string before = run({"prefs", "export"}).out;
    // The entries are gzipped inside the bucket, so a long run of one letter makes a small import
    // file that still unpacks past the cap.
    auto wrap = [](const std::string& entries) {
        return R"({"version":"0.0.1.0","compressed":true,"data":")" + Compression::CompressStringGZip(entries) + R"("})";
    };
    struct Case {
        const char* name;
        std::string text;
        int code;
    };
    // The JSON around the filler adds 21 bytes: the first case unpacks to the cap plus 21, the
    // last to the cap minus 79. The accepted case must stay last, because it changes the store
    // that `before` describes.
    const Case cases[] = {
        {"entries past the cap", wrap(R"({"unlocked_items":")" + std::string(BucketBase::MAX_ENTRIES_BYTES, 'x') + "\"}"), 2},
        {"not JSON", "{\"current_xp\":", 2},
        {"just under the cap", wrap(R"({"unlocked_items":")" + std::string(BucketBase::MAX_ENTRIES_BYTES - 100, 'x') + "\"}"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.Path() / "import.json";
        // The plain "other" key shows that a refusal covers the whole file: had it been imported
        // alone, the export would differ from `before`.
        testsupport::WriteFile(file, nlohmann::json{{"BUCKET_GAMEPLAYSUBMODULE", c.text}, {"other", 1}}.dump());
        testsupport::CliResult r = run({"prefs", "import", file.string()});
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code != 0) {
            EXPECT_NE(r.err.find("BUCKET_GAMEPLAYSUBMODULE"), std::string::npos) << r.err;
            EXPECT_EQ(run({"prefs", "export"}).out, before);
        } else {
            // The extra 1 is the newline printed after the value.
            EXPECT_EQ(run({"save", "get", "unlocked_items", "--type", "string"}).out.size(), BucketBase::MAX_ENTRIES_BYTES - 100 + 1);
        }
    }
}

}  // namespace
