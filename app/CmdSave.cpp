#include <charconv>
#include <cmath>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/Args.h"
#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/JsonSerializer.h"
#include "framework/core/SaveDataManager.h"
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
    if (it == types.end()) throw UsageError("unknown --type '" + *name + "' (int, long, float, bool, string or list)");
    return it->second;
}

template <class T>
T ParseNumber(const std::string& text, const char* what) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw UsageError("'" + text + "' is not " + what);
    return value;
}

std::string FloatText(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, end);
}

// The store as the game sees it: the framework's buckets and the game's.
struct OpenStore {
    explicit OpenStore(const std::filesystem::path& dataDir) : prefs(dataDir), store(&prefs) { store.Initialise(&delegate); }
    engine::PreferenceStore prefs;
    ProjectSaveDataInterface delegate;
    OVCore::SaveData::SaveDataManager store;
};

// Writing a key no bucket registered is refused with one line on the error stream.
bool CheckRegistered(const OVCore::SaveData::SaveDataManager& store, const std::string& key, CommandContext& ctx) {
    if (store.IsRegistered(key)) return true;
    ctx.err << "emberblade save: no save bucket registers the key '" << key << "'\n";
    return false;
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
            if (!std::isfinite(value)) throw UsageError("'" + text + "' is not a finite number");
            store.SetFloat(key, sub, value);
            break;
        }
        case ValueType::Bool:
            if (text != "true" && text != "false" && text != "1" && text != "0")
                throw UsageError("'" + text + "' is not true, false, 1 or 0");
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

}  // namespace

int CmdSave(const std::vector<std::string>& argv, CommandContext& ctx) {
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

    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    if (action == "get") {
        expect(2, "get KEY [--sub SUB] --type TYPE");
        ValueType type = ParseType(args.Value("--type"));
        OpenStore open(ctx.dataDir);
        try {
            return Get(open.store, pos[1], sub, type, ctx.out);
        } catch (const OVCore::Utils::JsonTypeError& e) {
            throw std::runtime_error("'" + pos[1] + sub + "' is stored as another type (" + e.what() + ")");
        }
    }
    if (action == "set") {
        expect(3, "set KEY VALUE [--sub SUB] --type TYPE");
        ValueType type = ParseType(args.Value("--type"));
        OpenStore open(ctx.dataDir);
        if (!CheckRegistered(open.store, pos[1], ctx)) return 2;
        Set(open.store, pos[1], sub, type, pos[2]);
        open.store.Save();
        return 0;
    }
    if (action == "delete") {
        expect(2, "delete KEY [--sub SUB]");
        OpenStore open(ctx.dataDir);
        if (!CheckRegistered(open.store, pos[1], ctx)) return 2;
        open.store.DeleteKey(pos[1], sub);
        open.store.Save();
        return 0;
    }
    if (action == "dump") {
        expect(1, "dump");
        OpenStore open(ctx.dataDir);
        OVCore::Utils::JsonDictionary all;
        for (auto& bucket : open.store.GetBuckets()) all.Set(bucket->GetBucketKey(), bucket->GetData());
        auto text = OVCore::Utils::JsonSerializer::JsonEncode(OVCore::Utils::JsonValue(std::move(all)));
        if (!text) throw std::runtime_error("the saved data holds a value JSON cannot represent");
        ctx.out << *text << "\n";
        return 0;
    }
    throw UsageError("unknown action '" + action + "' (get, set, delete or dump)");
}

}  // namespace app
