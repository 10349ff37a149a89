// The save and prefs subcommands, through the real binary.
#include <algorithm>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Cli.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CliResult;

// Drives the save and prefs subcommands as separate processes against a data folder inside a
// temporary directory, then checks exit codes, printed text and stored data. One command passes
// state to the next through that folder alone, so a get after a set shows that the value was
// really stored. Throughout, 0 means success, 2 a bad argument or import file, and 1 a write that
// failed. A derived fixture fills the folder first, then locks it and repeats commands as a user
// without write access.
class SaveCli : public ::testing::Test {
protected:
    // The folder option goes in front of the subcommand: {"save", "dump"} runs as --data-dir
    // <temp>/data save dump.
    Result Run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        return testsupport::RunBinary(all, dir.Path());
    }
    // Returns the output with its trailing newline, so callers compare against "3\n" and not "3".
    // The exit code is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a failure the output is still returned.
    std::string Get(const std::string& key, const std::string& type, const std::string& sub = "") {
        std::vector<std::string> args = {"save", "get", key, "--type", type};
        // An empty sub leaves the option out altogether, which addresses the key itself.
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
    // Each call overwrites the same import.json, so a path from an earlier call then leads to the
    // new text. Import one file before writing the next.
    std::filesystem::path WriteImport(const std::string& text) {
        auto p = dir.Path() / "import.json";
        testsupport::WriteFile(p, text);
        return p;
    }

    testsupport::TempDir dir;
    // Must stay below dir, since members are initialised in declaration order and this one reads
    // dir.Path(). The folder is only named here, not created; the test for reads of a missing
    // folder depends on that.
    std::filesystem::path data = dir.Path() / "data";
};

TEST_F(SaveCli, SetThenGetEachType) {
    struct Case {
        const char *key, *type, *value, *sub, *printed;
    };
    // The long is 2^53 + 1, which a double cannot hold: a detour through one would print
    // 9007199254740992. The -42 must be taken as a value although it begins like an option. A
    // string is printed raw, with its quotes unescaped, while a list is printed as compact JSON.
    const Case cases[] = {
        {"current_xp", "int", "-42", "", "-42\n"},
        {"simple_bank_money", "long", "9007199254740993", "", "9007199254740993\n"},
        {"upgrade_decay", "float", "0.35", "speed", "0.35\n"},
        {"haptic_enabled", "bool", "false", "", "false\n"},
        {"current_cosmetic", "string", "blade \xC3\xA9 \"q\"", "", "blade \xC3\xA9 \"q\"\n"},
        {"unlocked_items", "list", R"(["a","b c"])", "", "[\"a\",\"b c\"]\n"},
    };
    // Everything is written before anything is read, so a set that damaged an earlier entry shows
    // up in the second loop.
    for (const Case& c : cases) Set(c.key, c.value, c.type, c.sub);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Get(c.key, c.type, c.sub), c.printed);
    }
    EXPECT_EQ(Get("upgrade_decay", "float"), "0\n");  // without the sub key: the default
}

// Reading an unknown key succeeds with the default of the requested type, while setting or
// deleting it is refused.
TEST_F(SaveCli, UnregisteredKeys) {
    EXPECT_EQ(Get("no_such_key", "int"), "0\n");
    EXPECT_EQ(Get("no_such_key", "list"), "[]\n");
    for (auto args : {std::vector<std::string>{"save", "set", "no_such_key", "1", "--type", "int"},
                      std::vector<std::string>{"save", "delete", "no_such_key"}}) {
        Result r = Run(args);
        EXPECT_EQ(r.code, 2);
        // One newline in total means the message is a single, terminated line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("no_such_key"), std::string::npos);
    }
    EXPECT_EQ(Run({"prefs", "export"}).out, "{}\n");  // nothing was stored
}

TEST_F(SaveCli, BadArgumentsAreUsageErrors) {
    // Among the less obvious ones, 3000000000 is past the 32-bit limit of 2147483647, nan is
    // refused although common float parsers read it, and [1,2] is valid JSON but holds numbers
    // where strings are needed.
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
        // The label is cut because the last argument can be 100000 characters long. Taking back()
        // needs every case to hold at least one argument.
        SCOPED_TRACE(args.back().substr(0, 40));
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << r.err.substr(0, 400);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 400);
        // The cap keeps a message from echoing a huge argument in full.
        EXPECT_LT(r.err.size(), 240u);
    }
    EXPECT_EQ(Run({"prefs", "export"}).out, "{}\n");  // nothing was written
    // Within range the counters are taken.
    Set("progress_manager_level", "0", "int");
    // The largest 32-bit int is still accepted, as is 0 at the lower end; -1 was refused above.
    Set("progress_manager_stage", "2147483647", "int");
    Set("SFX_ENABLED", "0", "int");
    EXPECT_EQ(Get("progress_manager_stage", "int"), "2147483647\n");
}

TEST_F(SaveCli, DeleteAndDump) {
    Set("simple_bank_money", "1520", "long");
    Set("best_score", "9", "int", "p1");
    Set("SFX_ENABLED", "true", "bool");
    // This removes the only record stored, so its bucket must be dumped as empty below.
    Result del = Run({"save", "delete", "best_score", "--sub", "p1"});
    EXPECT_EQ(del.code, 0) << del.err;
    Result dump = Run({"save", "dump"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    auto all = nlohmann::json::parse(dump.out);
    // Buckets without entries are dumped too. The size is taken before the lookups because
    // operator[] on a non-const JSON object inserts a missing key.
    EXPECT_EQ(all.size(), 8u);
    EXPECT_TRUE(all["BUCKET_KNIFE_RECORDS"].empty());
    // A long is dumped as a quoted string, whereas the bool below comes out as the number 1.
    EXPECT_EQ(all["BUCKET_GAMEPLAYSUBMODULE"], nlohmann::json::parse(R"({"simple_bank_money":"1520"})"));
    EXPECT_EQ(all["Audio"], nlohmann::json::parse(R"({"SFX_ENABLED":1})"));
    EXPECT_TRUE(all["BUCKET_DEVICE"].empty());
}

TEST_F(SaveCli, PrefsExportImportAndLegacyReads) {
    Set("current_xp", "3", "int");
    auto file = WriteImport(R"({"best_score": 7, "ratio": 2.0, "name": "x\u00e9", "neg": -2147483648})");
    Result imp = Run({"prefs", "import", file.string()});
    ASSERT_EQ(imp.code, 0) << imp.err;
    EXPECT_EQ(Get("best_score", "int"), "7\n");  // a plain entry is the legacy value of its key

    Result exp = Run({"prefs", "export"});
    ASSERT_EQ(exp.code, 0) << exp.err;
    auto all = nlohmann::json::parse(exp.out);
    EXPECT_TRUE(all["best_score"].is_number_integer());
    EXPECT_TRUE(all["ratio"].is_number_float());
    // The fraction has to survive printing, because a JSON parser reads a bare 2 as an integer.
    EXPECT_NE(exp.out.find("\"ratio\": 2.0"), std::string::npos) << exp.out;
    EXPECT_EQ(all["name"], "x\xC3\xA9");
    EXPECT_EQ(all["neg"], -2147483648LL);
    EXPECT_TRUE(all["BUCKET_GAMEPLAYSUBMODULE"].is_string());  // merged, not replaced

    // Its own export imports back unchanged.
    auto again = WriteImport(exp.out);
    ASSERT_EQ(Run({"prefs", "import", again.string()}).code, 0);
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
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

// The same commands as another user may run them: as root, through an unprivileged user, since root
// writes into read-only folders.
class ReadOnlyData : public SaveCli {
protected:
    // The order matters: the values are stored while the folder is still writable, and the folder
    // is locked last.
    void SetUp() override {
        // Only root needs setpriv to drop its rights; for an ordinary user the folder's mode is
        // enough.
        if (geteuid() == 0 && testsupport::Shell("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv";
        Set("current_xp", "3", "int");
        Set("best_score", "9", "int", "p1");
        // The other user has to reach the folder through the test's own ones.
        for (auto p = dir.Path(); p != p.root_path(); p = p.parent_path())
            std::filesystem::permissions(p, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
        std::filesystem::create_directories(scratch);
        std::filesystem::permissions(scratch, std::filesystem::perms::all);
        // Mode 0555 lets everyone list and enter the folder but lets no ordinary user, its owner
        // included, create or remove files in it.
        std::filesystem::permissions(data, std::filesystem::perms(0555));
    }
    // Removing files needs write permission on their folder, so the owner gets it back before the
    // temporary tree goes away.
    void TearDown() override { std::filesystem::permissions(data, std::filesystem::perms(0755)); }
    Result RunAsUser(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        // These go to the very front, since setpriv expects its own options, then the program,
        // then that program's arguments.
        if (geteuid() == 0) all.insert(all.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", EMBERBLADE_BINARY});
        return geteuid() == 0 ? testsupport::RunProgram("setpriv", all, scratch) : testsupport::RunBinary(all, scratch);
    }
    // Lies beside data, not in it, so it stays writable and does not count among the entries of
    // the locked folder.
    std::filesystem::path scratch = dir.Path() / "scratch";
};

TEST_F(ReadOnlyData, AnIntactSaveIsReadWithoutWriteAccess) {
    Result get = RunAsUser({"save", "get", "current_xp", "--type", "int"});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "3\n");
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
    testsupport::WriteFile(scratch / "import.json", R"({"best_score": 7})");
    const std::vector<std::vector<std::string>> writes = {
        {"save", "set", "current_xp", "8", "--type", "int"},
        {"save", "delete", "best_score", "--sub", "p1"},
        {"prefs", "import", (scratch / "import.json").string()},
    };
    for (const auto& args : writes) {
        SCOPED_TRACE(args[1]);
        Result r = RunAsUser(args);
        // The arguments are well formed, so this is 1 and not the 2 of a usage error.
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("not writable"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Get("current_xp", "int"), "3\n");
    EXPECT_EQ(Get("best_score", "int", "p1"), "9\n");
    // An imported best_score of 7 would be read here as the key's legacy value; 0 shows that none
    // of it was stored.
    EXPECT_EQ(Get("best_score", "int"), "0\n");
}

TEST_F(SaveCli, WritesToAFolderThatCannotBeMadeExitOne) {
    testsupport::WriteFile(dir.Path() / "a file", "not a folder");
    auto import = WriteImport(R"({"best_score": 7})");
    // The first path is a regular file, the second has one as its parent, and the third lies in
    // sysfs, where even root cannot make a folder.
    for (const std::string& folder : {(dir.Path() / "a file").string(), (dir.Path() / "a file" / "below").string(),
                                     std::string("/sys/emberblade-test")}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"save", "set", "current_xp", "8", "--type", "int"},
                                                     std::vector<std::string>{"save", "delete", "current_xp"},
                                                     std::vector<std::string>{"prefs", "import", import.string()}}) {
            SCOPED_TRACE(folder + " " + args[1]);
            // Built by hand because Run always points at the fixture's own folder.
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
    // All but the array start with a valid "a": 1, so an import that stored entries while still
    // reading would leave a behind. 2147483648 is one past the int maximum, and 1e300 fits a
    // double but not a float, which ends near 3.4e38.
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
        // Comparing the whole export catches stray new entries as well as a changed current_xp.
        EXPECT_EQ(Run({"prefs", "export"}).out, before);
    }
    Result missing = Run({"prefs", "import", (dir.Path() / "absent.json").string()});
    EXPECT_EQ(missing.code, 2);
}

}  // namespace
