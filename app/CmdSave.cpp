#include <charconv>
#include <cmath>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/JsonSerializer.h"
#include "framework/core/SaveDataManager.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/haptics/HapticsManager.h"
#include "game/flow/ProjectSaveDataInterface.h"

namespace app {

namespace {

const char* SAVE_USAGE =
    "usage: emberblade save get KEY [--sub SUB] --type TYPE\n"
    "       emberblade save set KEY VALUE [--sub SUB] --type TYPE\n"
    "       emberblade save delete KEY [--sub SUB]\n"
    "       emberblade save dump\n"
    "  Reads and changes the saved game data the way the game does.\n"
    "  TYPE is int, long, float, bool, string or list (a JSON array of strings).\n"
    "  get prints the value, or the default (0, false, empty) when nothing is stored;\n"
    "  set and delete save at once; dump prints every bucket's entries as one JSON object.\n";

enum class ValueType { Int, Long, Float, Bool, String, List };

ValueType ParseType(const std::optional<std::string>& name) {
    if (!name) throw UsageError("--type is required");
    static const std::map<std::string, ValueType> types = {{"int", ValueType::Int},     {"long", ValueType::Long},
                                                           {"float", ValueType::Float}, {"bool", ValueType::Bool},
                                                           {"string", ValueType::String}, {"list", ValueType::List}};
    auto it = types.find(*name);
    if (it == types.end()) throw UsageError("unknown --type '" + Shown(*name) + "' (int, long, float, bool, string or list)");
    return it->second;
}

template <class T>
T ParseNumber(const std::string& text, const char* what) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw UsageError("'" + Shown(text) + "' is not " + what);
    return value;
}

std::string FloatText(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, end);
}

// The store as the game sees it: the framework's buckets and the game's. For a change, the buckets
// are read inside the write transaction that saving them commits, so no other writer's save falls
// between the read and the write.
struct OpenStore {
    OpenStore(const std::filesystem::path& dataDir, engine::PreferenceStore::Access access)
        : prefs(dataDir, access), store(&prefs) {
        if (access == engine::PreferenceStore::Access::ReadWrite) prefs.BeginUpdate();
        store.Initialise(&delegate);
    }
    engine::PreferenceStore prefs;
    ProjectSaveDataInterface delegate;
    OVCore::SaveData::SaveDataManager store;
};

// Reading needs no write access and creates nothing; a file that is there and cannot be read is
// an error, not an empty store.
void CheckReadable(const OpenStore& open, const std::filesystem::path& dataDir) {
    std::error_code ec;
    const auto file = dataDir / engine::PreferenceStore::FILE_NAME;
    if (!open.prefs.IsPersistent() && std::filesystem::exists(file, ec))
        throw std::runtime_error("the saved data " + file.string() + " cannot be read");
}

void CheckWritable(const OpenStore& open) {
    if (!open.prefs.WriteError().empty()) throw std::runtime_error("nothing changed: " + open.prefs.WriteError());
}

void SaveOrFail(OpenStore& open) {
    open.store.Save();
    if (open.prefs.HasPendingChanges()) throw std::runtime_error("nothing changed: " + open.prefs.WriteError());
}

// Writing a key no bucket registered is refused with one line on the error stream.
bool CheckRegistered(const OVCore::SaveData::SaveDataManager& store, const std::string& key, CommandContext& ctx) {
    if (store.IsRegistered(key)) return true;
    ctx.err << "emberblade save: no save bucket registers the key '" << Shown(key) << "'\n";
    return false;
}

// Keys the game reads at start-up, with the type and range it accepts: another value would stop
// it from starting or be thrown away on reading.
struct KeyRule {
    const char* key;
    ValueType type;
    int64_t min, max;
};
const KeyRule* RuleFor(const std::string& key) {
    using Progress = OVGameplay::GameProgressManager;
    static const KeyRule rules[] = {
        {Progress::KEY_LEVEL, ValueType::Int, Progress::MIN_VALUE, Progress::MAX_VALUE},
        {Progress::KEY_STAGE, ValueType::Int, Progress::MIN_VALUE, Progress::MAX_VALUE},
        {OVAudio::AudioManager::KEY_MUSIC_ENABLED, ValueType::Bool, 0, 1},
        {OVAudio::AudioManager::KEY_SFX_ENABLED, ValueType::Bool, 0, 1},
        {OVHaptics::Haptics::HapticsManager::KEY_ENABLED, ValueType::Bool, 0, 1},
    };
    for (const KeyRule& r : rules)
        if (key == r.key) return &r;
    return nullptr;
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
    return "?";
}

void CheckRule(const std::string& key, const std::string& sub, ValueType type, const std::string& text) {
    const KeyRule* rule = RuleFor(key);
    if (!rule || !sub.empty()) return;  // the game reads these keys without a sub key
    // A switch is stored as the integer 1 or 0, so it may be given as either.
    const bool fits = type == rule->type || (rule->type == ValueType::Bool && type == ValueType::Int);
    if (!fits) throw UsageError("the game reads '" + key + "' as " + TypeName(rule->type) + ", not " + TypeName(type));
    if (type != ValueType::Int) return;
    const int64_t value = ParseNumber<int32_t>(text, "a 32-bit integer");
    if (value < rule->min || value > rule->max)
        throw UsageError("'" + key + "' must be from " + std::to_string(rule->min) + " to " + std::to_string(rule->max));
}

int Get(OVCore::SaveData::SaveDataManager& store, const std::string& key, const std::string& sub, ValueType type,
        std::ostream& out) {
    switch (type) {
        case ValueType::Int: out << store.GetInt(key, sub, 0); break;
        case ValueType::Long: out << store.GetLong(key, sub, 0); break;
        case ValueType::Float: out << FloatText(store.GetFloat(key, sub, 0.f)); break;
        case ValueType::Bool: out << (store.GetBool(key, sub, false) ? "true" : "false"); break;
        case ValueType::String: out << store.GetString(key, sub, ""); break;
        case ValueType::List:
            out << nlohmann::json(store.GetList<std::string>(key, sub)).dump(-1, ' ', false,
                                                                              nlohmann::json::error_handler_t::replace);
            break;
    }
    out << "\n";
    return 0;
}

void Set(OVCore::SaveData::SaveDataManager& store, const std::string& key, const std::string& sub, ValueType type,
         const std::string& text) {
    switch (type) {
        case ValueType::Int: store.SetInt(key, sub, ParseNumber<int32_t>(text, "a 32-bit integer")); break;
        case ValueType::Long: store.SetLong(key, sub, ParseNumber<int64_t>(text, "a 64-bit integer")); break;
        case ValueType::Float: {
            float value = ParseNumber<float>(text, "a number");
            if (!std::isfinite(value)) throw UsageError("'" + Shown(text) + "' is not a finite number");
            store.SetFloat(key, sub, value);
            break;
        }
        case ValueType::Bool:
            if (text != "true" && text != "false" && text != "1" && text != "0")
                throw UsageError("'" + Shown(text) + "' is not true, false, 1 or 0");
            store.SetBool(key, sub, text == "true" || text == "1");
            break;
        case ValueType::String: store.SetString(key, sub, text); break;
        case ValueType::List: {
            nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_array())
                throw UsageError("a list value is a JSON array of strings, like [\"a\",\"b\"]");
            std::vector<std::string> items;
            for (auto& item : parsed) {
                if (!item.is_string()) throw UsageError("a list value is a JSON array of strings, like [\"a\",\"b\"]");
                items.push_back(item.get<std::string>());
            }
            store.SetList(key, sub, items);
            break;
        }
    }
}


int RunSave(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {"--sub", "--type"}, {"--help"});
    if (args.Has("--help")) {
        ctx.out << SAVE_USAGE;
        return 0;
    }
    const auto& pos = args.Positionals();
    if (pos.empty()) throw UsageError("missing action (get, set, delete or dump)");
    const std::string& action = pos[0];
    const std::string sub = args.ValueOr("--sub", "");
    auto expect = [&](size_t count, const char* shape) {
        if (pos.size() != count) throw UsageError(std::string("usage: emberblade save ") + shape);
    };

    using Access = engine::PreferenceStore::Access;
    if (action == "get") {
        expect(2, "get KEY [--sub SUB] --type TYPE");
        ValueType type = ParseType(args.Value("--type"));
        OpenStore open(ctx.dataDir, Access::ReadOnly);
        CheckReadable(open, ctx.dataDir);
        try {
            return Get(open.store, pos[1], sub, type, ctx.out);
        } catch (const OVCore::Utils::JsonTypeError& e) {
            throw std::runtime_error("'" + Shown(pos[1] + sub) + "' is stored as another type (" + e.what() + ")");
        }
    }
    if (action == "set") {
        expect(3, "set KEY VALUE [--sub SUB] --type TYPE");
        ValueType type = ParseType(args.Value("--type"));
        HoldDataDirForChange(ctx);
        OpenStore open(ctx.dataDir, Access::ReadWrite);
        if (!CheckRegistered(open.store, pos[1], ctx)) return 2;
        CheckRule(pos[1], sub, type, pos[2]);
        CheckReadable(open, ctx.dataDir);
        CheckWritable(open);
        Set(open.store, pos[1], sub, type, pos[2]);
        SaveOrFail(open);
        return 0;
    }
    if (action == "delete") {
        expect(2, "delete KEY [--sub SUB]");
        HoldDataDirForChange(ctx);
        OpenStore open(ctx.dataDir, Access::ReadWrite);
        if (!CheckRegistered(open.store, pos[1], ctx)) return 2;
        CheckReadable(open, ctx.dataDir);
        CheckWritable(open);
        open.store.DeleteKey(pos[1], sub);
        SaveOrFail(open);
        return 0;
    }
    if (action == "dump") {
        expect(1, "dump");
        OpenStore open(ctx.dataDir, Access::ReadOnly);
        CheckReadable(open, ctx.dataDir);
        OVCore::Utils::JsonDictionary all;
        for (auto& bucket : open.store.GetBuckets()) all.Set(bucket->GetBucketKey(), bucket->GetData());
        auto text = OVCore::Utils::JsonSerializer::JsonEncode(OVCore::Utils::JsonValue(std::move(all)));
        if (!text) throw std::runtime_error("the saved data holds a value JSON cannot represent");
        ctx.out << *text << "\n";
        return 0;
    }
    throw UsageError("unknown action '" + Shown(action) + "' (get, set, delete or dump)");
}

}  // namespace

int CmdSave(const std::vector<std::string>& argv, CommandContext& ctx) {
    return WithHeldLog("save", ctx, [&] { return RunSave(argv, ctx); });
}

}  // namespace app
