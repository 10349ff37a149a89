/*
 * Moves the preference store to and from one flat JSON object. Export streams the entries straight
 * to the output. Import works in stages: ReadImport parses the file, CheckBuckets tries its save
 * buckets in a scratch store, and only then is the data folder held, the real store opened, the
 * values about to be lost copied by KeepReplaced, and the new ones set and flushed. A stage that
 * fails throws, which keeps the later ones from running.
 */
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "app/SavedData.h"
#include "engine/core/FileRead.h"
#include "engine/core/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/BucketBase.h"
#include "framework/core/SaveDataManager.h"
#include "game/flow/ProjectSaveDataInterface.h"

namespace app {

namespace {

const char* PREFS_USAGE =
    "usage: emberblade prefs export\n"
    "       emberblade prefs import FILE\n"
    "  export prints every preference-store entry as one JSON object: texts as strings, integers as\n"
    "  integers, floats as numbers with a fraction. import merges a file of that form (up to 64 MiB)\n"
    "  into the store and writes it; a file that does not have that form, or whose saved values are\n"
    "  not of the types the game reads, changes nothing. Entries it replaces are first copied to a\n"
    "  file beside the store, which import takes back.\n";

using Entries = std::map<std::string, engine::PreferenceStore::Value, std::less<>>;

std::string JsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Entry by entry, in one pass: building the whole document first made a large store quadratic.
void WriteEntries(const Entries& entries, std::ostream& out) {
    out << '{';
    bool first = true;
    for (const auto& [key, value] : entries) {
        out << (first ? "\n  " : ",\n  ") << JsonString(key) << ": ";
        first = false;
        // The last branch relies on float being the one type left: std::get would throw for
        // another. Widening to double loses nothing: 2.0f is written as 2.0, and 0.1f as
        // 0.10000000149011612, which narrows back to the same float.
        if (auto* s = std::get_if<std::string>(&value))
            out << JsonString(*s);
        else if (auto* i = std::get_if<int32_t>(&value))
            out << *i;
        else  // written with a fraction, even when integral, so that it imports back as a float
            out << nlohmann::json(static_cast<double>(std::get<float>(value))).dump();
    }
    // An empty store gives "{}" on one line, since no entry has started a new one.
    out << (first ? "}\n" : "\n}\n");
}

// Reads the flat object of an import without building a document, so that each number is judged by
// how it was written: an integer too large for 64 bits must not turn into a float.
class ImportReader : public nlohmann::json_sax<nlohmann::json> {
public:
    // Kept in the file's order, duplicates included; RunPrefs sets them in turn, so the last value
    // of a repeated key wins.
    std::vector<std::pair<std::string, engine::PreferenceStore::Value>> entries;
    std::string error;

    // In each callback, true lets the parser go on and false stops it; a false comes with its
    // reason in error.
    bool null() override { return Refuse("null"); }
    bool boolean(bool) override { return Refuse("a bool"); }
    bool number_integer(number_integer_t v) override { return Integer(v, std::to_string(v)); }
    // Compared while still unsigned: a value above the int64 maximum would turn negative in the
    // cast and could slip through. 2147483647 goes on to Integer, which needs no text because its
    // range check cannot fail for such a value; 2147483648 is refused here.
    bool number_unsigned(number_unsigned_t v) override {
        return v > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max()) ? Fail(OutOfInt(std::to_string(v)))
                                                                                        : Integer(static_cast<int64_t>(v), "");
    }
    bool number_float(number_float_t v, const string_t& text) override {
        if (!InEntry()) return Refuse("a number");
        // Digits alone are an integer however many there are.
        if (text.find_first_of(".eE") == string_t::npos) return Fail(OutOfInt(text));
        // Must come before the cast below, because converting a double beyond float's range is
        // undefined. 1e39 is a fine double but stops here.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            return Fail(Entry() + Shown(text) + " is out of the float range (up to 3.4e38)");
        entries.emplace_back(m_key, static_cast<float>(v));
        return true;
    }
    bool string(string_t& v) override {
        if (!InEntry()) return Refuse("a string");
        entries.emplace_back(m_key, std::move(v));
        return true;
    }
    bool binary(binary_t&) override { return Refuse("binary data"); }
    bool start_object(std::size_t) override {
        // The outer object finds depth 0 and raises it to 1. An object inside an entry finds 1 and
        // is refused; the depth is then 2, so Refuse still names the entry.
        if (m_depth++ == 0) return true;
        return Refuse("an object");
    }
    bool key(string_t& k) override {
        // Remembered for the value callback that follows, which stores the entry under this key or
        // names it in an error.
        m_key = std::move(k);
        return true;
    }
    bool end_object() override {
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override { return Refuse("a list"); }
    // Not reached, since start_array stops the parse, but the interface requires it.
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
        // A number too large for a double is the reader's one error that is about a value, not the text.
        if (dynamic_cast<const nlohmann::json::out_of_range*>(&e) && InEntry())
            return Fail(Entry() + Shown(token) + " is out of the float range (up to 3.4e38)");
        // The library's text, without its "[json.exception...]" tag.
        std::string what = e.what();
        // Turns "[json.exception.parse_error.101] parse error at ..." into "parse error at ...":
        // the cut falls two characters past the start of "] ".
        if (auto cut = what.find("] "); what.rfind("[json.exception", 0) == 0 && cut != std::string::npos) what.erase(0, cut + 2);
        return Fail("not JSON: " + what);
    }

private:
    bool InEntry() const { return m_depth == 1; }
    std::string Entry() const { return "entry '" + Shown(m_key) + "': "; }
    std::string OutOfInt(const std::string& text) const {
        return Entry() + "the integer " + Shown(text) + " is out of the 32-bit range";
    }
    bool Fail(std::string why) {
        // The first reason is kept, being the one nearest the mistake.
        if (error.empty()) error = std::move(why);
        return false;
    }
    bool Refuse(const char* what) {
        // At depth 0 the file's top level is itself a bare value or a list, so there is no key to
        // name.
        if (m_depth == 0) return Fail("not a JSON object of entries");
        return Fail(Entry() + what + " is not a string, an integer or a float");
    }
    // text is how the number was written, and is used only in the out-of-range message.
    bool Integer(int64_t v, const std::string& text) {
        if (!InEntry()) return Refuse("a number");
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return Fail(OutOfInt(text));
        entries.emplace_back(m_key, static_cast<int32_t>(v));
        return true;
    }

    int m_depth = 0;
    std::string m_key;
};

// Every entry of the file, checked before anything changes.
std::vector<std::pair<std::string, engine::PreferenceStore::Value>> ReadImport(const std::string& path) {
    engine::FileReadResult file = engine::ReadRegularFile(path, engine::file_caps::IMPORT);
    if (!file.ok) {
        // The path as a message shows it, then the reason whole.
        const std::string why = file.error.rfind(path + ": ", 0) == 0 ? file.error.substr(path.size() + 2) : file.error;
        // The reader's error may begin with the path; that part has been cut, so the path does not
        // stand in the line twice.
        throw UsageError("cannot read '" + Shown(path) + "': " + why);
    }
    // The reader stops at a raw NUL as if the text ended there and would take what follows for nothing.
    if (auto nul = file.bytes.find('\0'); nul != std::string::npos)
        throw UsageError("'" + Shown(path) + "' is not JSON: a NUL byte at offset " + std::to_string(nul));
    ImportReader reader;
    const bool ok = nlohmann::json::sax_parse(file.bytes, &reader);
    if (!ok || !reader.error.empty())
        throw UsageError("'" + Shown(path) + "': " + (reader.error.empty() ? std::string("not JSON") : reader.error));
    // reader.entries is a member, not a local variable, so without std::move the whole list would
    // be copied.
    return std::move(reader.entries);
}

// The buckets of an import as the game would load them: one that would be set aside, or a key the
// game reads holding a value of another type, refuses the whole file.
void CheckBuckets(const std::vector<std::pair<std::string, engine::PreferenceStore::Value>>& entries, const std::string& path) {
    // A store of its own with an empty path: the trial load below fills this one and leaves the
    // user's saved entries alone.
    engine::PreferenceStore scratch{std::filesystem::path()};
    ProjectSaveDataInterface delegate;
    OVCore::SaveData::SaveDataManager store(&scratch);
    // Initialised twice on purpose. This first call registers the buckets, so that
    // GetBucketByStorageKey can tell a bucket's entry from a plain preference; the second, after
    // the entries are in scratch, loads them as the game would.
    store.Initialise(&delegate);
    bool any = false;
    for (const auto& [key, value] : entries)
        if (store.GetBucketByStorageKey(key)) {
            scratch.Set(key, value);
            any = true;
        }
    // Plain preferences have no rule to meet here, so a file without buckets is done.
    if (!any) return;
    engine::LogCapture quiet;
    store.Initialise(&delegate);
    for (const auto& bucket : store.GetBuckets()) {
        const std::string key = bucket->GetBucketKey();
        // Loading sets a bucket it cannot read aside under its key plus this suffix, so finding
        // that key in scratch means that the import's bucket failed to load.
        if (scratch.HasKey(key + OVCore::SaveData::BucketBase::UNREADABLE_SUFFIX))
            throw UsageError("'" + Shown(path) + "': entry '" + key + "' is not a save bucket the game can read");
        for (const auto& member : bucket->GetData()) {
            const KeyRule* rule = RuleFor(member.key);
            // A saved key without a rule is accepted with whatever value it holds.
            if (!rule) continue;
            if (std::string problem = RuleProblem(*rule, member.value); !problem.empty())
                throw UsageError("'" + Shown(path) + "': entry '" + key + "': '" + member.key + "' " + problem);
        }
    }
}

// UTC, to the second, so two imports within one second get the same stamp; KeepReplaced copes with
// that by numbering its files.
std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The entries an import replaces with other values, written beside the store in the export's form
// before anything changes; the path, or empty when nothing is replaced.
std::filesystem::path KeepReplaced(const engine::PreferenceStore& prefs,
                                   const std::vector<std::pair<std::string, engine::PreferenceStore::Value>>& entries,
                                   const std::filesystem::path& dataDir) {
    Entries replaced;
    // Only keys that exist with a different value are kept. A key new to the store is not
    // recorded, so importing the kept file brings old values back but does not remove what this
    // import added. For a key repeated in the file, emplace keeps the first copy, which is the
    // same old value.
    for (const auto& [key, value] : entries)
        if (const engine::PreferenceStore::Value* old = prefs.Find(key); old && *old != value) replaced.emplace(key, *old);
    if (replaced.empty()) return {};
    std::ostringstream text;
    WriteEntries(replaced, text);
    const std::string base = (dataDir / engine::PreferenceStore::FILE_NAME).string() + ".before-import-" + TimeStamp();
    std::filesystem::path path = base + ".json";
    // CreateNew never overwrites, so a file kept by an earlier import survives.
    std::string error = engine::WriteWholeFile(path, text.str(), engine::FileWriteMode::CreateNew, true);
    // Tries again only while the failed name is taken, with ".2.json" up to ".99.json". An error
    // that leaves no file at that path, such as a missing folder, ends the loop at once.
    for (int n = 2; !error.empty() && std::filesystem::exists(path) && n < 100; ++n) {
        path = base + "." + std::to_string(n) + ".json";
        error = engine::WriteWholeFile(path, text.str(), engine::FileWriteMode::CreateNew, true);
    }
    if (!error.empty()) throw std::runtime_error("nothing imported: the entries it replaces could not be kept: " + error);
    return path;
}

int RunPrefs(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {}, {"--help"});
    if (args.Has("--help")) {
        ctx.out << PREFS_USAGE;
        return 0;
    }
    const auto& pos = args.Positionals();
    if (pos.empty()) throw UsageError("missing action (export or import)");
    using Access = engine::PreferenceStore::Access;
    if (pos[0] == "export") {
        if (pos.size() != 1) throw UsageError("usage: emberblade prefs export");
        OpenPrefs open(ctx.dataDir, Access::ReadOnly);
        // Checked before the first byte goes out, so a store that fails the check does not leave
        // half an object in the output.
        CheckReadable(open, ctx.dataDir);
        WriteEntries(open.prefs.Entries(), ctx.out);
        return 0;
    }
    if (pos[0] == "import") {
        if (pos.size() != 2) throw UsageError("usage: emberblade prefs import FILE");
        // Both checks come before the data folder is held or the store opened, so a bad file is
        // refused without touching either.
        auto entries = ReadImport(pos[1]);
        CheckBuckets(entries, pos[1]);
        HoldDataDirForChange(ctx);
        engine::PreferenceStore prefs(ctx.dataDir);
        prefs.BeginUpdate();
        // Asked before KeepReplaced, so a store that cannot be written does not leave a kept file
        // behind for an import that never happened.
        if (!prefs.WriteError().empty()) throw std::runtime_error("nothing imported: " + prefs.WriteError());
        const std::filesystem::path kept = KeepReplaced(prefs, entries, ctx.dataDir);
        // Set changes the store in memory; the Flush below writes the entries together. The values
        // are moved out, so entries must not be read after this loop.
        for (auto& [key, value] : entries) prefs.Set(key, std::move(value));
        if (!prefs.Flush()) throw std::runtime_error("nothing imported: " + prefs.WriteError());
        if (!kept.empty()) ctx.out << "the entries it replaced are kept in " << kept.string() << "\n";
        return 0;
    }
    throw UsageError("unknown action '" + Shown(pos[0]) + "' (export or import)");
}

}  // namespace

int CmdPrefs(const std::vector<std::string>& argv, CommandContext& ctx) {
    return WithHeldLog("prefs", ctx, [&] { return RunPrefs(argv, ctx); });
}

}  // namespace app
