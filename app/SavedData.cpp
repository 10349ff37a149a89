/*
 * Opens the player's saved data for the tools and checks stored values against the form the game
 * writes. OpenPrefs keeps a failure to open as text, which CheckReadable later turns into an
 * exception; OpenStore adds the save buckets on top of the same preference store. For a single
 * value, RuleFor finds what its key demands and RuleProblem returns the mismatch as a phrase,
 * empty when there is none.
 */
#include "app/SavedData.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "app/Args.h"
#include "engine/core/Log.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/JsonSerializer.h"
#include "framework/core/UseStatsManager.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/haptics/HapticsManager.h"

namespace app {

using OVCore::SaveData::SaveDataManager;
using OVCore::Utils::JsonValue;

ValueType ParseType(const std::optional<std::string>& name) {
    if (!name) throw UsageError("--type is required");
    static const std::map<std::string, ValueType> types = {{"int", ValueType::Int},     {"long", ValueType::Long},
                                                           {"float", ValueType::Float}, {"bool", ValueType::Bool},
                                                           {"string", ValueType::String}, {"list", ValueType::List}};
    // The match is exact, so "Int" is refused where "int" is accepted.
    auto it = types.find(*name);
    if (it == types.end()) throw UsageError("unknown --type '" + Shown(*name) + "' (int, long, float, bool, string or list)");
    return it->second;
}

const char* TypeName(ValueType type) {
    switch (type) {
        case ValueType::Int: return "int";
        case ValueType::Long: return "long";
        case ValueType::Float: return "float";
        case ValueType::Bool: return "bool";
        case ValueType::String: return "string";
        case ValueType::List: return "list";
    }
    // Reached only by a value outside the enumerators; a new type needs its own case above and its
    // own name in ParseType's table.
    return "?";
}

const KeyRule* RuleFor(const std::string& key) {
    using Progress = OVGameplay::GameProgressManager;
    using Stats = OVCore::Stats::UseStatsManager;
    constexpr int64_t INT_MAX32 = std::numeric_limits<int32_t>::max();
    // The zero pair on the Long and String rows is no range: RuleProblem compares min and max for
    // Int and Bool only.
    static const KeyRule rules[] = {
        {Progress::KEY_LEVEL, ValueType::Int, Progress::MIN_VALUE, Progress::MAX_VALUE},
        {Progress::KEY_STAGE, ValueType::Int, Progress::MIN_VALUE, Progress::MAX_VALUE},
        {OVAudio::AudioManager::KEY_MUSIC_ENABLED, ValueType::Bool, 0, 1},
        {OVAudio::AudioManager::KEY_SFX_ENABLED, ValueType::Bool, 0, 1},
        {OVHaptics::Haptics::HapticsManager::KEY_ENABLED, ValueType::Bool, 0, 1},
        {Stats::KEY_BOOT_COUNT, ValueType::Int, 0, INT_MAX32},
        {Stats::KEY_BOOT_COUNT_THIS_VERSION, ValueType::Int, 0, INT_MAX32},
        {Stats::KEY_SESSION_COUNT, ValueType::Int, 0, INT_MAX32},
        {Stats::KEY_SESSION_COUNT_THIS_VERSION, ValueType::Int, 0, INT_MAX32},
        {Stats::KEY_TOTAL_NUMBER_OF_PLAYS, ValueType::Int, 0, INT_MAX32},
        {Stats::KEY_INSTALL_TIME, ValueType::Long, 0, 0},
        {Stats::KEY_SESSION_FINISHED_TIME_STAMP, ValueType::Long, 0, 0},
        {Stats::KEY_ACCUMULATIVE_SESSION_TIME, ValueType::Long, 0, 0},
        {Stats::KEY_CURRENT_INSTALL_VERSION, ValueType::String, 0, 0},
        {Stats::KEY_ORIGINAL_INSTALL_VERSION, ValueType::String, 0, 0},
        {OVGameplay::SimpleBank::KEY_MONEY, ValueType::Long, 0, 0},
        {OVGameplay::UpgradeManager::KEY_TIME_STAMP, ValueType::Long, 0, 0},
    };
    // The returned pointer leads into the static table, so it stays valid after the call. Null
    // means that the key has no fixed rule, not that it is wrong.
    for (const KeyRule& r : rules)
        if (key == r.key) return &r;
    return nullptr;
}

std::string ShownValue(const JsonValue& value) {
    std::string text = OVCore::Utils::JsonSerializer::JsonEncode(value).value_or("a value JSON cannot show");
    return Shown(text);
}

std::string RuleProblem(const KeyRule& rule, const JsonValue& value) {
    const std::string held = "holds " + ShownValue(value) + ", ";
    switch (rule.type) {
        case ValueType::Int:
        case ValueType::Bool: {
            // Written by SetInt and SetBool as a JSON integer, nothing else.
            const int32_t* n = value.TryGet<int32_t>();
            if (!n) return held + "not " + (rule.type == ValueType::Bool ? "the integer 1 or 0" : "a 32-bit integer");
            // The type passed, so only the range is left. A 2 stored under a Bool key gives "holds
            // 2, not from 0 to 1".
            if (*n < rule.min || *n > rule.max)
                return held + "not from " + std::to_string(rule.min) + " to " + std::to_string(rule.max);
            return {};
        }
        case ValueType::Long:
            // Decimal text as SetLong writes it; an integer reads the same way.
            if (value.IsInt32() || value.IsInt64()) return {};
            // Text must also parse: "12" in quotes passes, while a word fails, and so does the
            // bare number 1.5, which is neither an integer nor text.
            if (value.IsString() && SaveDataManager::ValueAsLong(value)) return {};
            return held + "not a 64-bit integer";
        case ValueType::Float:
            // Both tests are needed: text that happens to read as a float is still refused,
            // because it is not a JSON number.
            return SaveDataManager::ValueAsFloat(value) && value.IsNumber() ? std::string() : held + "not a number";
        case ValueType::String:
        case ValueType::List:
            return value.IsString() ? std::string() : held + "not text";
    }
    return {};
}

namespace {
// A store file a first run stopped early left empty: read as an empty store, not as a damaged one.
bool IsEmptyFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file stops at the first test and counts as not empty. The error code is looked at
    // last because file_size sets it too.
    return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 && !ec;
}

std::filesystem::path FolderToOpen(const std::filesystem::path& dataDir, engine::PreferenceStore::Access access) {
    const bool readOnly = access == engine::PreferenceStore::Access::ReadOnly;
    // Only a reader is given the empty path in place of the folder. A writer keeps the real folder
    // even when the file is empty, since its change has to land there.
    return readOnly && IsEmptyFile(dataDir / engine::PreferenceStore::FILE_NAME) ? std::filesystem::path() : dataDir;
}
}  // namespace

OpenPrefs::OpenPrefs(const std::filesystem::path& dataDir, engine::PreferenceStore::Access access)
    : m_opening(std::make_unique<engine::LogCapture>()), prefs(FolderToOpen(dataDir, access), access) {
    std::vector<engine::LogEntry> logged = m_opening->Entries();
    // The entries are copied out and the capture ended before anything is logged again; otherwise
    // the replayed lines would go back into the capture instead of to the log.
    m_opening.reset();
    // Each entry is replayed at its own level and in order. If several errors were logged,
    // openError ends up with the last one.
    for (const engine::LogEntry& e : logged) {
        // The store's own words go into the command's one line.
        if (e.level == engine::LogLevel::Error) openError = e.message;
        engine::Log::Write(e.level, e.category, e.message);
    }
}

// Members are built in the order they are declared: open comes first, so the reference and the
// store's pointer refer to a finished preference store, and it is destroyed after both.
OpenStore::OpenStore(const std::filesystem::path& dataDir, engine::PreferenceStore::Access access)
    : open(dataDir, access), prefs(open.prefs), store(&prefs) {
    // A change reads the buckets inside the write transaction that saving them commits, so no other
    // writer's save falls between the read and the write.
    if (access == engine::PreferenceStore::Access::ReadWrite) prefs.BeginUpdate();
    store.Initialise(&delegate);
}

void CheckReadable(const OpenPrefs& open, const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec))
        throw std::runtime_error("the data folder " + dataDir.string() + " is not a folder");
    const auto file = dataDir / engine::PreferenceStore::FILE_NAME;
    // Three cases are no error: the store opened on disk, there is no store file yet, or the file
    // is empty. Whatever gets past this line is a file that exists, has content and could not be
    // opened.
    if (open.prefs.IsPersistent() || !std::filesystem::exists(file, ec) || IsEmptyFile(file)) return;
    // The store's own sentence says why; what it does next (run in memory) is no news to a tool.
    if (!open.openError.empty()) throw std::runtime_error(open.openError.substr(0, open.openError.find("; ")));
    throw std::runtime_error("the saved data " + file.string() + " cannot be read");
}

}  // namespace app
