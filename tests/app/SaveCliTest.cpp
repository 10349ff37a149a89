// The save and prefs subcommands, through the real binary.
#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/PreferenceStore.h"
#include "framework/core/JsonSerializer.h"
#include "framework/core/SaveDataManager.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "support/Cli.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CliResult;

// Each test gets its own temporary folder and drives the binary through Run, then checks the exit
// code, stdout and stderr. What one command leaves for the next passes through the files under
// data, so a Set followed by a Get proves that the value reached the disk. StoreRaw goes round the
// command line and writes through the game's own save classes, for values that save set would
// refuse. The tests hold the commands to one scheme: 0 for success, 1 when stored data or output
// cannot be read, converted or written, 2 for a bad argument or a refused import.
class SaveCli : public ::testing::Test {
protected:
    // The folder option goes in front of the subcommand, so args starts at the subcommand or at a
    // further global option. A case that passes a bare "--data-dir" therefore adds a second one
    // that lacks its value.
    Result Run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        return testsupport::RunBinary(all, dir.Path());
    }
    // Returns stdout untouched, so expected values carry the trailing newline. A non-zero exit is
    // recorded as a failure but does not stop the test, and an empty sub leaves out --sub
    // altogether.
    std::string Get(const std::string& key, const std::string& type, const std::string& sub = "") {
        std::vector<std::string> args = {"save", "get", key, "--type", type};
        if (!sub.empty()) args.insert(args.end(), {"--sub", sub});
        Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
    void Set(const std::string& key, const std::string& value, const std::string& type, const std::string& sub = "") {
        std::vector<std::string> args = {"save", "set", key, value, "--type", type};
        if (!sub.empty()) args.insert(args.end(), {"--sub", sub});
        Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    // A value put straight into its bucket on disk, of whatever type: what another version, a hand
    // edit or an import may have left there.
    void StoreRaw(const std::string& key, const OVCore::Utils::JsonValue& value) {
        // The manager is given pointers to the other two objects, so it is declared last and
        // destroyed first. All three are gone when the helper returns, before the test starts its
        // next command.
        engine::PreferenceStore prefs(data);
        ProjectSaveDataInterface buckets;
        OVCore::SaveData::SaveDataManager store(&prefs);
        store.Initialise(&buckets);
        // The key has to be one that a bucket registers, since the bucket is used straight away.
        // SetValue gets the JSON value as it stands, so no --type rule is applied to it.
        store.GetBucketForKey(key)->SetValue(key, value);
        store.Save();
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // carries on.
        ASSERT_FALSE(store.LastSaveFailed());
    }
    // Every call writes the same path, so a second call replaces the text of the first. Import one
    // file before writing the next.
    std::filesystem::path WriteImport(const std::string& text) {
        auto p = dir.Path() / "import.json";
        testsupport::WriteFile(p, text);
        return p;
    }

    // Has to stay ahead of data: members are initialised in the order of declaration, and data is
    // built from dir.Path(). The data folder itself is not created here, which the tests of a
    // missing folder rely on.
    testsupport::TempDir dir;
    std::filesystem::path data = dir.Path() / "data";
};

TEST_F(SaveCli, SetThenGetEachType) {
    struct Case {
        const char *key, *type, *value, *sub, *printed;
    };
    // The long is 2^53 + 1, which a double cannot hold: a trip through one would print
    // 9007199254740992. The int starts with a dash, as an option does, and still has to be taken
    // as the value. The string comes back raw, with its quotes and two-byte UTF-8 letter, while
    // the list comes back as JSON.
    const Case cases[] = {
        {"current_xp", "int", "-42", "", "-42\n"},
        {"simple_bank_money", "long", "9007199254740993", "", "9007199254740993\n"},
        {"upgrade_decay", "float", "0.35", "speed", "0.35\n"},
        {"haptic_enabled", "bool", "false", "", "false\n"},
        {"current_cosmetic", "string", "blade \xC3\xA9 \"q\"", "", "blade \xC3\xA9 \"q\"\n"},
        {"unlocked_items", "list", R"(["a","b c"])", "", "[\"a\",\"b c\"]\n"},
    };
    // All values are written before the first is read, so each must also survive the later writes,
    // including those that rewrite its own bucket.
    for (const Case& c : cases) Set(c.key, c.value, c.type, c.sub);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Get(c.key, c.type, c.sub), c.printed);
    }
    EXPECT_EQ(Get("upgrade_decay", "float"), "0\n");  // without the sub key: the default
}

// A key no bucket registers is never stored, so reading it is the same mistake as writing it.
TEST_F(SaveCli, UnregisteredKeys) {
    for (auto args : {std::vector<std::string>{"save", "set", "no_such_key", "1", "--type", "int"},
                      std::vector<std::string>{"save", "delete", "no_such_key"},
                      std::vector<std::string>{"save", "get", "no_such_key", "--type", "int"},
                      std::vector<std::string>{"save", "get", "no_such_key", "--type", "list"}}) {
        Result r = Run(args);
        EXPECT_EQ(r.code, 2);
        // One newline means one finished line, so a usage text or a second message after the error
        // would fail here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("no_such_key"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_EQ(Run({"prefs", "export"}).out, "{}\n");  // nothing was stored
}

TEST_F(SaveCli, BadArgumentsAreUsageErrors) {
    // 3000000000 is past the 32-bit maximum of 2147483647, "nan" is no number the store takes, and
    // [1,2] fails because list items have to be strings. Leaving out --type is as wrong as naming
    // an unknown type. The start-up keys are checked by value as well as by type: -5 is a good int
    // but not a good level.
    const std::vector<std::vector<std::string>> cases = {
        {"save", "set", "current_level", "abc", "--type", "int"},
        {"save", "set", "current_level", "3000000000", "--type", "int"},
        {"save", "set", "current_xp", "nan", "--type", "float"},
        {"save", "set", "unlocked_items", "[1,2]", "--type", "list"},
        {"save", "set", "haptic_enabled", "yes", "--type", "bool"},
        {"save", "get", "current_level"},
        {"save", "get", "current_level", "--type", "double"},
        {"save", "frobnicate"},
        // Keys the game reads at start-up take only what it accepts.
        {"save", "set", "progress_manager_level", "-5", "--type", "int"},
        {"save", "set", "progress_manager_stage", "-1", "--type", "int"},
        {"save", "set", "progress_manager_level", "5", "--type", "string"},
        {"save", "set", "SFX_ENABLED", "2", "--type", "int"},
        {"save", "set", "haptic_enabled", "on", "--type", "string"},
        // A mistake with a huge argument is still one short line.
        {"save", "set", "current_xp", std::string(100000, '7'), "--type", "int"},
        {"save", "get", std::string(100000, 'k'), "--type", "int", "--sub", "x", "extra"},
        {"save", "--" + std::string(100000, 'o')},
        {std::string(100000, 'c')},
        {"--" + std::string(100000, 'g')},
        {"autoplay", "--levels", std::string(100000, '9')},
        {"autoplay", std::string(100000, 'p')},
        {"shot", "--size", std::string(100000, 'x')},
        {"prefs", "import", std::string(100000, 'f')},
        {"--data-dir"},
        {"--content-dir"},
        {"--content-dir=", "save", "dump"},
        {"--content-dir", "/no/such/content", "save", "dump"},
    };
    for (auto& args : cases) {
        // Cut to 40 characters because the last argument can be 100000 characters long and would
        // flood the failure output.
        SCOPED_TRACE(args.back().substr(0, 40));
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << r.err.substr(0, 400);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 400);
        // With arguments of 100000 characters, a message below 240 bytes is possible only if the
        // command shortens what it quotes.
        EXPECT_LT(r.err.size(), 240u);
    }
    EXPECT_EQ(Run({"prefs", "export"}).out, "{}\n");  // nothing was written
    // Within range the counters are taken.
    Set("progress_manager_level", "0", "int");
    // The largest 32-bit integer, so the upper end of the stage's range is included; 0 just above
    // does the same for the lower end of the level's.
    Set("progress_manager_stage", "2147483647", "int");
    // Together with the refused 2 in the cases above, this pins the switch to a 0 or 1 range when
    // it is written as an int.
    Set("SFX_ENABLED", "0", "int");
    EXPECT_EQ(Get("progress_manager_stage", "int"), "2147483647\n");
}

TEST_F(SaveCli, DeleteAndDump) {
    Set("simple_bank_money", "1520", "long");
    Set("best_score", "9", "int", "p1");
    Set("SFX_ENABLED", "true", "bool");
    // Takes away the only best_score entry. The exact comparison of the gameplay bucket below then
    // proves it is gone, because simple_bank_money is all that may remain there.
    Result del = Run({"save", "delete", "best_score", "--sub", "p1"});
    EXPECT_EQ(del.code, 0) << del.err;
    Result dump = Run({"save", "dump"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    auto all = nlohmann::json::parse(dump.out);
    // The three writes touch far fewer than eight buckets, so untouched ones are dumped too. Count
    // before the lookups below: operator[] on a non-const json object inserts a name it does not
    // find.
    EXPECT_EQ(all.size(), 8u);
    EXPECT_TRUE(all["BUCKET_KNIFE_RECORDS"].empty());
    // Shows the stored forms: a long is kept as a string of digits, and on the next line the bool
    // true is kept as the integer 1.
    EXPECT_EQ(all["BUCKET_GAMEPLAYSUBMODULE"], nlohmann::json::parse(R"({"simple_bank_money":"1520"})"));
    EXPECT_EQ(all["Audio"], nlohmann::json::parse(R"({"SFX_ENABLED":1})"));
    EXPECT_TRUE(all["BUCKET_DEVICE"].empty());
}

TEST_F(SaveCli, PrefsExportImportAndLegacyReads) {
    Set("current_xp", "3", "int");
    // The file does not mention the bucket that holds current_xp, so that bucket has to outlive
    // the import. -2147483648 is the lowest 32-bit integer and still has to be accepted.
    auto file = WriteImport(R"({"best_score": 7, "ratio": 2.0, "name": "x\u00e9", "neg": -2147483648})");
    Result imp = Run({"prefs", "import", file.string()});
    ASSERT_EQ(imp.code, 0) << imp.err;
    EXPECT_EQ(Get("best_score", "int"), "7\n");  // a plain entry is the legacy value of its key

    Result exp = Run({"prefs", "export"});
    ASSERT_EQ(exp.code, 0) << exp.err;
    auto all = nlohmann::json::parse(exp.out);
    EXPECT_TRUE(all["best_score"].is_number_integer());
    EXPECT_TRUE(all["ratio"].is_number_float());
    // Checked in the raw text because the ".0" is what keeps the entry a float: written as plain
    // 2, it would come back from an import as an integer.
    EXPECT_NE(exp.out.find("\"ratio\": 2.0"), std::string::npos) << exp.out;
    EXPECT_EQ(all["name"], "x\xC3\xA9");
    EXPECT_EQ(all["neg"], -2147483648LL);
    EXPECT_TRUE(all["BUCKET_GAMEPLAYSUBMODULE"].is_string());  // merged, not replaced

    // Its own export imports back unchanged.
    auto again = WriteImport(exp.out);
    ASSERT_EQ(Run({"prefs", "import", again.string()}).code, 0);
    // Compares the bytes, so entry order, spacing and number formatting have to be stable as well
    // as the values.
    EXPECT_EQ(Run({"prefs", "export"}).out, exp.out);
}

// Reading creates nothing and needs no write access.
TEST_F(SaveCli, ReadsOfAMissingFolderCreateNothing) {
    for (auto args : {std::vector<std::string>{"save", "dump"}, std::vector<std::string>{"save", "get", "current_xp", "--type", "int"},
                      std::vector<std::string>{"prefs", "export"}}) {
        SCOPED_TRACE(args[1]);
        Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Checked after each command rather than once at the end, so the trace names the one that
        // made the folder.
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

// The same commands as another user may run them: as root, through an unprivileged user, since root
// writes into read-only folders.
class ReadOnlyData : public SaveCli {
protected:
    void SetUp() override {
        if (geteuid() == 0 && testsupport::Shell("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv";
        // These values have to be saved while the folder is still writable. The tests compare
        // against them after the refused writes.
        Set("current_xp", "3", "int");
        Set("best_score", "9", "int", "p1");
        // The other user has to reach the folder through the test's own ones.
        for (auto p = dir.Path(); p != p.root_path(); p = p.parent_path())
            std::filesystem::permissions(p, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
        // A place outside the data folder that the other user can write to. It is opened to
        // everyone because that user does not own it.
        std::filesystem::create_directories(scratch);
        std::filesystem::permissions(scratch, std::filesystem::perms::all);
        // Has to be the last step of the set-up. Mode 0555 leaves listing and entering the folder
        // possible but forbids creating, renaming or deleting anything in it; the mode of the
        // store file is not touched.
        std::filesystem::permissions(data, std::filesystem::perms(0555));
    }
    // Gives the owner write access again, without which the folder's entries could not be removed.
    // TearDown runs before the fixture's members, the temporary folder among them, are destroyed.
    void TearDown() override { std::filesystem::permissions(data, std::filesystem::perms(0755)); }
    Result RunAsUser(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        // Put in front of --data-dir, so that setpriv reads its own options first, then the binary
        // as the program to start, and hands the rest on to it. Clearing the groups matters
        // because root's supplementary groups could still grant access after the user id has
        // changed.
        if (geteuid() == 0) all.insert(all.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", EMBERBLADE_BINARY});
        return geteuid() == 0 ? testsupport::RunProgram("setpriv", all, scratch) : testsupport::RunBinary(all, scratch);
    }
    std::filesystem::path scratch = dir.Path() / "scratch";
};

TEST_F(ReadOnlyData, AnIntactSaveIsReadWithoutWriteAccess) {
    Result get = RunAsUser({"save", "get", "current_xp", "--type", "int"});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "3\n");
    // An empty stderr means the missing write access is not even worth a warning to a command that
    // only reads.
    EXPECT_EQ(get.err, "");
    Result dump = RunAsUser({"save", "dump"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(nlohmann::json::parse(dump.out)["BUCKET_GAMEPLAYSUBMODULE"]["current_xp"], 3);
    EXPECT_NE(RunAsUser({"prefs", "export"}).out.find("BUCKET_GAMEPLAYSUBMODULE"), std::string::npos);
    // Nothing was left behind in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), std::filesystem::directory_iterator()), 1);
}

// A write that cannot reach the disk exits 1 with one line saying why, and the data stays as it was.
TEST_F(ReadOnlyData, FailedWritesExitOneAndChangeNothing) {
    // Placed in scratch because the data folder takes no new files by now.
    testsupport::WriteFile(scratch / "import.json", R"({"best_score": 7})");
    const std::vector<std::vector<std::string>> writes = {
        {"save", "set", "current_xp", "8", "--type", "int"},
        {"save", "delete", "best_score", "--sub", "p1"},
        {"prefs", "import", (scratch / "import.json").string()},
    };
    for (const auto& args : writes) {
        SCOPED_TRACE(args[1]);
        Result r = RunAsUser(args);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("not writable"), std::string::npos) << r.err;
    }
    // Read back as the test's own user, one check for each refused write. The set would have left
    // 8, the delete would have made best_score under p1 read 0, and the import would have made the
    // plain best_score read 7, since a plain entry counts as the legacy value of its key.
    EXPECT_EQ(Get("current_xp", "int"), "3\n");
    EXPECT_EQ(Get("best_score", "int", "p1"), "9\n");
    EXPECT_EQ(Get("best_score", "int"), "0\n");
}

TEST_F(SaveCli, WritesToAFolderThatCannotBeMadeExitOne) {
    testsupport::WriteFile(dir.Path() / "a file", "not a folder");
    auto import = WriteImport(R"({"best_score": 7})");
    // Three ways a folder cannot be made: a file stands in its place, a file stands where its
    // parent should be, and /sys refuses new folders even to root.
    for (const std::string& folder : {(dir.Path() / "a file").string(), (dir.Path() / "a file" / "below").string(),
                                     std::string("/sys/emberblade-test")}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"save", "set", "current_xp", "8", "--type", "int"},
                                                     std::vector<std::string>{"save", "delete", "current_xp"},
                                                     std::vector<std::string>{"prefs", "import", import.string()}}) {
            SCOPED_TRACE(folder + " " + args[1]);
            // Builds the command line itself because Run would always put the fixture's own data
            // folder in it.
            std::vector<std::string> all = {"--data-dir", folder};
            all.insert(all.end(), args.begin(), args.end());
            Result r = testsupport::RunBinary(all, dir.Path());
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    EXPECT_EQ(testsupport::ReadFile(dir.Path() / "a file"), "not a folder");
    EXPECT_FALSE(std::filesystem::exists("/sys/emberblade-test"));
}

TEST_F(SaveCli, MalformedImportChangesNothing) {
    Set("current_xp", "3", "int");
    const std::string before = Run({"prefs", "export"}).out;
    // The entries from the list value down begin with a good "a": 1, so an importer that stored
    // entries as it went would leave an "a" in the export and fail the comparison. 2147483648 is
    // one past the largest 32-bit integer.
    const char* files[] = {
        "{\"a\": 1",                           // truncated
        "[1, 2]",                              // not an object
        R"({"a": 1, "b": [1]})",               // a list value
        R"({"a": 1, "b": true})",              // a bool value
        R"({"a": 1, "b": null})",              // null
        R"({"a": 1, "b": 2147483648})",        // past 32 bits
        R"({"a": 1, "b": 1e300})",             // past float
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        Result r = Run({"prefs", "import", WriteImport(text).string()});
        EXPECT_EQ(r.code, 2);
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(Run({"prefs", "export"}).out, before);
    }
    Result missing = Run({"prefs", "import", (dir.Path() / "absent.json").string()});
    EXPECT_EQ(missing.code, 2);
}

// get prints what the game reads, converting only what converts exactly; a value that is not of
// the asked type is an error, not the default.
TEST_F(SaveCli, GetSaysWhatIsStored) {
    using OVCore::Utils::JsonValue;
    struct Case {
        const char* key;
        JsonValue stored;
        const char* type;
        int code;
        const char* shown;  // the output when code is 0, else a part of the one error line
    };
    // Code 1 means the stored value does not convert exactly; code 2 means the request is wrong
    // whatever is stored, as when a list is asked of a key the game reads as int. So "3" and 3.0
    // print as 3, while 3.5 is refused rather than cut to 3. As an int, the stamp "1700000000"
    // fits, but "4102444800" is past 2147483647 and is refused, not wrapped.
    const Case cases[] = {
        {"progress_manager_level", JsonValue("3"), "int", 0, "3\n"},
        {"progress_manager_level", JsonValue(3.0), "int", 0, "3\n"},
        {"progress_manager_level", JsonValue("three"), "int", 1, "holds \"three\", not int"},
        {"progress_manager_level", JsonValue(3.5), "int", 1, "holds 3.5, not int"},
        {"progress_manager_level", JsonValue(int32_t{3}), "list", 2, "the game reads 'progress_manager_level' as int, not list"},
        {"best_score", JsonValue(int32_t{9}), "list", 1, "holds 9, not list"},
        {"best_score", JsonValue(int32_t{9}), "string", 1, "holds 9, not string"},
        {"unlocked_items", JsonValue("not a list"), "list", 1, "not list"},
        {"while_away_time_stamp", JsonValue(int32_t{1700000000}), "long", 0, "1700000000\n"},
        {"while_away_time_stamp", JsonValue("1700000000"), "int", 0, "1700000000\n"},
        {"while_away_time_stamp", JsonValue("4102444800"), "int", 1, "not int"},
        {"SFX_ENABLED", JsonValue(int32_t{0}), "bool", 0, "false\n"},
        {"SFX_ENABLED", JsonValue("on"), "bool", 1, "holds \"on\", not bool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + OVCore::Utils::JsonSerializer::JsonEncode(c.stored).value_or("?") + " as " + c.type);
        // The cases share one data folder, but each overwrites its key before reading it, so it
        // never sees what an earlier case stored there.
        StoreRaw(c.key, c.stored);
        Result r = Run({"save", "get", c.key, "--type", c.type});
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 0) {
            EXPECT_EQ(r.out, c.shown);
            EXPECT_EQ(r.err, "");
        } else {
            // Nothing may reach stdout on an error, so a script that captures the output cannot
            // take a default or half a value for the stored one.
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
        }
    }
}

// A 0-byte store (a first run stopped before its first save) is an empty store; a data folder that
// is a file, or a store that is damaged, is an error with its reason, for every read tool.
TEST_F(SaveCli, ReadToolsOnEmptyDamagedAndMisplacedStores) {
    const std::vector<std::vector<std::string>> reads = {
        {"save", "dump"}, {"save", "get", "current_xp", "--type", "int"}, {"prefs", "export"}};
    std::filesystem::create_directories(data);
    testsupport::WriteFile(data / "prefs.db", "");
    for (const auto& args : reads) {
        SCOPED_TRACE("empty " + args[1]);
        Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(Run({"prefs", "export"}).out, "{}\n");
    // Nothing is stored, so the int default of 0 is printed with exit 0, unlike a damaged store,
    // which has to fail.
    EXPECT_EQ(Run({"save", "get", "current_xp", "--type", "int"}).out, "0\n");

    // The file is now neither empty nor a database, so it must not pass for a fresh store and read
    // as defaults.
    testsupport::WriteFile(data / "prefs.db", std::string(4096, 'x'));
    for (const auto& args : reads) {
        SCOPED_TRACE("damaged " + args[1]);
        Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("prefs.db"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("not a database"), std::string::npos) << "with the reason: " << r.err;
    }

    // The folder has to go first, because a file of the same name cannot be written while it is
    // there.
    std::filesystem::remove_all(data);
    testsupport::WriteFile(data, "a file");
    for (const auto& args : reads) {
        SCOPED_TRACE("file " + args[1]);
        Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        // The whole message is compared: args[0] names the subcommand, so "save dump" begins with
        // "emberblade save:" and the export with "emberblade prefs:".
        EXPECT_EQ(r.err, "emberblade " + args[0] + ": the data folder " + data.string() + " is not a folder\n");
    }
}

// The text of one bucket holding these entries, as the game writes it.
std::string BucketText(const std::string& key, const OVCore::Utils::JsonValue& value, std::string& bucketKey) {
    // Uses an empty path instead of the test's data folder, so building the text does not disturb
    // the save that the import is tested against.
    engine::PreferenceStore prefs{std::filesystem::path()};
    ProjectSaveDataInterface buckets;
    OVCore::SaveData::SaveDataManager store(&prefs);
    store.Initialise(&buckets);
    auto* bucket = store.GetBucketForKey(key);
    bucket->SetValue(key, value);
    // Has to come before GetString below: saving is what puts the bucket's text into the store
    // under its bucket key.
    store.Save();
    bucketKey = bucket->GetBucketKey();
    return prefs.GetString(bucketKey);
}

// An import the game could not read as it is refused whole, with a line saying which entry and why:
// hostile files, numbers outside what the store holds, and saved values of the wrong type.
TEST_F(SaveCli, ImportRefusesWhatTheGameCouldNotRead) {
    using OVCore::Utils::JsonValue;
    Set("current_xp", "3", "int");
    const std::string before = Run({"prefs", "export"}).out;
    auto bucketFile = [&](const char* key, const JsonValue& value) {
        std::string bucketKey;
        // A statement of its own, because BucketText fills bucketKey and the JSON object on the
        // next line needs it filled. That object holds the bucket as a string, so the result is
        // JSON text inside JSON.
        const std::string text = BucketText(key, value, bucketKey);
        return nlohmann::json{{bucketKey, text}}.dump();
    };
    // The first text needs its length given, or it would end at the NUL: 8 characters, the NUL at
    // offset 8, then 8 more make 17. The two huge integers lie just outside what 64 bits hold and
    // must still be reported as integers out of range. -3.5e38 fits a double but not a float. A
    // level stored as "3" is refused here although save get converts it.
    const struct {
        std::string text;
        const char* says;
    } files[] = {
        {std::string("{\"a\": 1}\0{\"b\": 2}", 17), "a NUL byte at offset 8"},
        {R"({"a": 18446744073709551616})", "the integer 18446744073709551616 is out of the 32-bit range"},
        {R"({"a": -9223372036854775809})", "out of the 32-bit range"},
        {R"({"a": 1e400})", "entry 'a': 1e400 is out of the float range"},
        {R"({"a": -3.5e38})", "entry 'a': -3.5e38 is out of the float range"},
        {R"({"a": {"b": 1}})", "entry 'a': an object is not"},
        {bucketFile("progress_manager_level", JsonValue("3")), "'progress_manager_level' holds \"3\", not a 32-bit integer"},
        {bucketFile("progress_manager_level", JsonValue(2.5f)), "'progress_manager_level' holds 2.5"},
        {bucketFile("progress_manager_stage", JsonValue(int32_t{-1})), "not from 0 to 2147483647"},
        {bucketFile("SFX_ENABLED", JsonValue(int32_t{2})), "'SFX_ENABLED' holds 2, not from 0 to 1"},
        {bucketFile("haptic_enabled", JsonValue("yes")), "'haptic_enabled' holds \"yes\""},
        {bucketFile("stats_boot_count", JsonValue(1.5)), "'stats_boot_count' holds 1.5"},
        {bucketFile("simple_bank_money", JsonValue("lots")), "'simple_bank_money' holds \"lots\", not a 64-bit integer"},
        {R"({"BUCKET_GAMEPLAYSUBMODULE": "not a bucket"})", "entry 'BUCKET_GAMEPLAYSUBMODULE' is not a save bucket"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.says);
        Result r = Run({"prefs", "import", WriteImport(f.text).string()});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
        // Compared after every file, so a partial import is pinned to the case that caused it.
        EXPECT_EQ(Run({"prefs", "export"}).out, before);
    }
    // What the game writes is taken, an int-stored stamp included.
    EXPECT_EQ(Run({"prefs", "import", WriteImport(bucketFile("while_away_time_stamp", JsonValue(int32_t{5}))).string()}).code, 0);
    EXPECT_EQ(Get("while_away_time_stamp", "long"), "5\n");
}

// Files that are not files, or are too large, are refused at once and named; none is read whole.
TEST_F(SaveCli, ImportReadsOnlyRegularFilesUpToItsCap) {
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here, so a
    // command that simply opened it would hang the test.
    const auto fifo = dir.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir.Path() / "huge.json";
    testsupport::WriteFile(huge, "{}");
    // 64u << 20 is 67108864 bytes, and the one added byte makes this the smallest file over the
    // cap.
    std::filesystem::resize_file(huge, (64u << 20) + 1);  // sparse: costs no disk
    const auto zeros = dir.Path() / "zeros.json";
    // The link has to be judged by what it points to. /dev/zero never ends, so a size check alone
    // would not stop the read.
    std::filesystem::create_symlink("/dev/zero", zeros);
    const struct {
        std::filesystem::path file;
        const char* says;
    } cases[] = {
        {fifo, "is not a regular file"},
        {zeros, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {huge, "is larger than the 64 MiB allowed"},
        {dir.Path(), "is a folder"},
        {dir.Path() / "absent.json", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        Result r = Run({"prefs", "import", c.file.string()});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.rfind("emberblade prefs: cannot read '", 0), 0u) << r.err;
        // The reason is looked for together with the closing quote of the path, so words in the
        // path itself cannot satisfy the check.
        EXPECT_NE(r.err.find(std::string("': ") + c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// An import that replaces saved entries first copies them beside the store, in a form that imports
// back; one that changes nothing leaves no copy.
TEST_F(SaveCli, ImportKeepsWhatItReplaces) {
    Set("progress_manager_level", "12", "int");
    const std::string before = Run({"prefs", "export"}).out;
    Result same = Run({"prefs", "import", WriteImport(before).string()});
    ASSERT_EQ(same.code, 0) << same.err;
    // The import equals what is stored, so nothing is replaced and no line about a kept copy is
    // printed.
    EXPECT_EQ(same.out, "");

    // A well-formed bucket with no data wipes the gameplay entries, while "extra" is new and
    // replaces nothing. The copy must hold the first and leave out the second.
    auto wipe = WriteImport(R"({"BUCKET_GAMEPLAYSUBMODULE": "{\"version\":\"0.0.1.0\", \"data\":{}}", "extra": 1})");
    Result r = Run({"prefs", "import", wipe.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Get("progress_manager_level", "int"), "0\n");
    const std::string prefix = "the entries it replaced are kept in ";
    // An assertion, because the path is cut out of the output by the length of this prefix.
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    // The final -1 drops the newline, which would otherwise become part of the file name.
    const std::filesystem::path kept = r.out.substr(prefix.size(), r.out.size() - prefix.size() - 1);
    EXPECT_EQ(kept.parent_path(), data);
    EXPECT_FALSE(nlohmann::json::parse(testsupport::ReadFile(kept)).contains("extra")) << "only what was replaced";

    // The kept copy is an ordinary import file, so importing it undoes the wipe and the level
    // reads 12 again.
    ASSERT_EQ(Run({"prefs", "import", kept.string()}).code, 0);
    EXPECT_EQ(Get("progress_manager_level", "int"), "12\n");
}

// Output that cannot be written is a failure: a full disk under `prefs export > file` used to leave
// an empty file with exit 0.
TEST_F(SaveCli, OutputThatCannotBeWrittenExitsOne) {
    Set("progress_manager_level", "12", "int");
    // Each command is one string that goes to the shell unquoted, so that the shell splits it into
    // words. Only the paths are quoted.
    for (const char* command : {"prefs export", "save dump", "save get progress_manager_level --type int", "--version"}) {
        SCOPED_TRACE(command);
        const auto err = dir.Path() / "err.txt";
        // A shell is needed for the redirections. Every write to /dev/full fails with "No space
        // left on device", which stands in for a full disk, and stderr goes to a real file so the
        // message can still be read.
        const int code = testsupport::Shell(testsupport::ShellQuote(EMBERBLADE_BINARY) + " --data-dir " +
                                            testsupport::ShellQuote(data.string()) + " " + command + " >/dev/full 2>" +
                                            testsupport::ShellQuote(err.string()));
        const std::string text = testsupport::ReadFile(err);
        // Only the exit code is checked for --version; the wording and the one-line rule are
        // checked for the three data commands.
        if (std::string(command) == "--version") {
            EXPECT_EQ(code, 1) << text;
            continue;
        }
        EXPECT_EQ(code, 1) << text;
        EXPECT_NE(text.find("the output could not be written (No space left on device)"), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

}  // namespace
