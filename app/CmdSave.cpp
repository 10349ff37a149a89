/*
 * Reads, changes and lists saved game data from the command line through the same SaveDataManager
 * the game uses. RunSave checks the arguments and that a bucket registers the key, opens the
 * store, and passes the work to Get, Set or DeleteKey. Set and delete hold the data folder before
 * opening, and end in SaveOrFail, which turns an unwritten change into an error. Get and dump open
 * the store read-only and take no hold.
 */
#include <charconv>
#include <cmath>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "app/SavedData.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/JsonSerializer.h"
#include "framework/core/SaveDataManager.h"

namespace app {

namespace {

const char* SAVE_USAGE =
    "usage: emberblade save get KEY [--sub SUB] --type TYPE\n"
    "       emberblade save set KEY VALUE [--sub SUB] --type TYPE\n"
    "       emberblade save delete KEY [--sub SUB]\n"
    "       emberblade save dump\n"
    "  Reads and changes the saved game data the way the game does.\n"
    "  TYPE is int, long, float, bool, string or list (a JSON array of strings).\n"
    "  get prints the value, or the default (0, false, empty) when nothing is stored, and fails\n"
    "  when the stored value is not of TYPE;\n"
    "  set and delete save at once; dump prints every bucket's entries as one JSON object.\n";

// The number must span the whole text: from_chars skips no spaces, takes no leading "+" and
// ignores the locale. "12x" leaves end at the "x" and is refused; "3000000000" as an int32_t fails
// through ec.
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
    // Without a precision, to_chars writes the shortest text that reads back as the same float, so
    // 0.1f prints as 0.1 and not as its longer double form. 64 characters hold any float in that
    // form, which is why ec can be ignored.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, end);
}

// Called before a change is made, so that a store known to be unwritable is reported before any
// work is done on it.
void CheckWritable(const OpenStore& open) {
    if (!open.prefs.WriteError().empty()) throw std::runtime_error("nothing changed: " + open.prefs.WriteError());
}

void SaveOrFail(OpenStore& open) {
    open.store.Save();
    // Save returns nothing that is used here; a failed write shows as changes still pending in the
    // preference store.
    if (open.prefs.HasPendingChanges()) throw std::runtime_error("nothing changed: " + open.prefs.WriteError());
}

// A key no bucket registered is refused with one line on the error stream: it is never stored. Which
// keys exist needs no file, so this comes before the store is opened.
bool CheckRegistered(const std::string& key, CommandContext& ctx) {
    ProjectSaveDataInterface delegate;
    // No preference store is behind this manager: it is built only to learn which keys the buckets
    // register.
    OVCore::SaveData::SaveDataManager buckets(nullptr);
    buckets.Initialise(&delegate);
    if (buckets.IsRegistered(key)) return true;
    ctx.err << "emberblade save: no save bucket registers the key '" << Shown(key) << "'\n";
    return false;
}

// text: the value being set; nullopt for a read, which only checks the type.
void CheckRule(const std::string& key, const std::string& sub, ValueType type, const std::optional<std::string>& text) {
    const KeyRule* rule = RuleFor(key);
    if (!rule || !sub.empty()) return;  // the game reads these keys without a sub key
    // A switch is stored as the integer 1 or 0, so it may be given as either.
    // A 64-bit key reads a 32-bit integer too (the offline-earnings stamp was once stored as one).
    const bool fits = type == rule->type || (rule->type == ValueType::Bool && type == ValueType::Int) ||
                      (rule->type == ValueType::Long && type == ValueType::Int);
    // With --type int, a Bool or a Long key passes. The reverse does not: --type long for an Int
    // key is refused, since a 64-bit value may not fit what the game reads.
    if (!fits) throw UsageError("the game reads '" + key + "' as " + TypeName(rule->type) + ", not " + TypeName(type));
    // The range applies to values given as int for Int and Bool keys. Long keys, the other types
    // and reads stop here.
    if (type != ValueType::Int || rule->type == ValueType::Long || !text) return;
    const int64_t value = ParseNumber<int32_t>(*text, "a 32-bit integer");
    if (value < rule->min || value > rule->max)
        throw UsageError("'" + key + "' must be from " + std::to_string(rule->min) + " to " + std::to_string(rule->max));
}

// The list a stored text holds, as GetList reads it; nullopt when the text is not one.
std::optional<std::vector<std::string>> StoredList(const std::string& text) {
    // Empty text is an empty list, not a fault; Get relies on this when nothing is stored, because
    // its default is the empty string.
    if (text.empty()) return std::vector<std::string>{};
    // The false turns exceptions off, so bad JSON comes back as a discarded value.
    // {"savedList":["a"]} gives one item and {} gives none, while a bare ["a"] gives nullopt
    // because the stored form is an object.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    std::vector<std::string> items;
    if (auto it = parsed.find("savedList"); it != parsed.end()) {
        if (!it->is_array()) return std::nullopt;
        for (auto& item : *it) {
            if (!item.is_string()) return std::nullopt;
            items.push_back(item.get<std::string>());
        }
    }
    return items;
}

// Prints what the game reads, or throws when the stored value is not of the asked type: a tool that
// printed the default there would say something the store does not hold.
int Get(const OVCore::SaveData::SaveDataManager& store, const std::string& key, const std::string& sub, ValueType type,
        std::ostream& out) {
    using OVCore::SaveData::SaveDataManager;
    // Null when nothing is stored. Each case then asks the typed getter for its default; when
    // there is a value, the ValueAs functions tell whether it really has the type, which a default
    // would hide.
    const OVCore::Utils::JsonValue* found = store.FindValue(key, sub);
    // Reads *found, so it may run only when a value was found. That holds because the defaults
    // used for a missing value fit their type.
    auto wrong = [&] {
        return std::runtime_error("'" + Shown(key + sub) + "' holds " + ShownValue(*found) + ", not " + TypeName(type));
    };
    switch (type) {
        case ValueType::Int:
        case ValueType::Bool: {
            std::optional<int32_t> n = found ? SaveDataManager::ValueAsInt(*found) : store.GetInt(key, 0, sub);
            if (!n) throw wrong();
            // A switch is read as its integer, and only 1 counts as true: a stored 2 prints as 2
            // with --type int and as false with --type bool.
            if (type == ValueType::Int) out << *n;
            else out << (*n == 1 ? "true" : "false");
            break;
        }
        case ValueType::Long: {
            std::optional<int64_t> n = found ? SaveDataManager::ValueAsLong(*found) : store.GetLong(key, 0, sub);
            if (!n) throw wrong();
            out << *n;
            break;
        }
        case ValueType::Float: {
            std::optional<float> f = found ? SaveDataManager::ValueAsFloat(*found) : store.GetFloat(key, 0.f, sub);
            if (!f) throw wrong();
            out << FloatText(*f);
            break;
        }
        case ValueType::String: {
            std::optional<std::string> text = found ? SaveDataManager::ValueAsString(*found) : store.GetString(key, "", sub);
            if (!text) throw wrong();
            out << *text;
            break;
        }
        case ValueType::List: {
            std::optional<std::string> text = found ? SaveDataManager::ValueAsString(*found) : store.GetString(key, "", sub);
            // A list is stored as text, so there are two ways to fail: the value is no text, or
            // the text does not hold a list. Both end in the same error.
            std::optional<std::vector<std::string>> items = text ? StoredList(*text) : std::nullopt;
            if (!items) throw wrong();
            out << nlohmann::json(*items).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            break;
        }
    }
    out << "\n";
    return 0;
}

// Each value is parsed in full before the store is called, so a malformed one throws with nothing
// changed. The store's setters change it in memory; RunSave writes it afterwards with SaveOrFail.
void Set(OVCore::SaveData::SaveDataManager& store, const std::string& key, const std::string& sub, ValueType type,
         const std::string& text) {
    switch (type) {
        case ValueType::Int: store.SetInt(key, ParseNumber<int32_t>(text, "a 32-bit integer"), sub); break;
        case ValueType::Long: store.SetLong(key, ParseNumber<int64_t>(text, "a 64-bit integer"), sub); break;
        case ValueType::Float: {
            float value = ParseNumber<float>(text, "a number");
            // from_chars also accepts "inf" and "nan", which JSON has no way to write.
            if (!std::isfinite(value)) throw UsageError("'" + Shown(text) + "' is not a finite number");
            store.SetFloat(key, value, sub);
            break;
        }
        case ValueType::Bool:
            if (text != "true" && text != "false" && text != "1" && text != "0")
                throw UsageError("'" + Shown(text) + "' is not true, false, 1 or 0");
            store.SetBool(key, text == "true" || text == "1", sub);
            break;
        case ValueType::String: store.SetString(key, text, sub); break;
        case ValueType::List: {
            // The user types a bare array, unlike the object with "savedList" that StoredList
            // reads back.
            nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_array())
                throw UsageError("a list value is a JSON array of strings, like [\"a\",\"b\"]");
            std::vector<std::string> items;
            // The items are gathered first and stored together, so one that is not a string leaves
            // the old list in place.
            for (auto& item : parsed) {
                if (!item.is_string()) throw UsageError("a list value is a JSON array of strings, like [\"a\",\"b\"]");
                items.push_back(item.get<std::string>());
            }
            store.SetList(key, items, sub);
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
    // The count includes the action itself: "get KEY" is 2 and "set KEY VALUE" is 3. Flags and
    // their values are not positionals and do not count.
    auto expect = [&](size_t count, const char* shape) {
        if (pos.size() != count) throw UsageError(std::string("usage: emberblade save ") + shape);
    };

    using Access = engine::PreferenceStore::Access;
    if (action == "get") {
        expect(2, "get KEY [--sub SUB] --type TYPE");
        ValueType type = ParseType(args.Value("--type"));
        // Returns 2 instead of throwing, because CheckRegistered has already printed its line and
        // a UsageError would add a second.
        if (!CheckRegistered(pos[1], ctx)) return 2;
        OpenStore open(ctx.dataDir, Access::ReadOnly);
        CheckRule(pos[1], sub, type, std::nullopt);
        CheckReadable(open.open, ctx.dataDir);
        return Get(open.store, pos[1], sub, type, ctx.out);
    }
    if (action == "set") {
        expect(3, "set KEY VALUE [--sub SUB] --type TYPE");
        ValueType type = ParseType(args.Value("--type"));
        // Held before the store is opened, so that the hold covers reading, changing and saving as
        // one step.
        HoldDataDirForChange(ctx);
        if (!CheckRegistered(pos[1], ctx)) return 2;
        OpenStore open(ctx.dataDir, Access::ReadWrite);
        CheckRule(pos[1], sub, type, pos[2]);
        CheckReadable(open.open, ctx.dataDir);
        // The order matters: the rule and both store checks must pass before Set touches anything,
        // and only SaveOrFail reaches the disk.
        CheckWritable(open);
        Set(open.store, pos[1], sub, type, pos[2]);
        SaveOrFail(open);
        return 0;
    }
    if (action == "delete") {
        expect(2, "delete KEY [--sub SUB]");
        HoldDataDirForChange(ctx);
        if (!CheckRegistered(pos[1], ctx)) return 2;
        OpenStore open(ctx.dataDir, Access::ReadWrite);
        // No CheckRule here: deleting takes no type and no value, so there is nothing to hold
        // against the rule.
        CheckReadable(open.open, ctx.dataDir);
        CheckWritable(open);
        open.store.DeleteKey(pos[1], sub);
        SaveOrFail(open);
        return 0;
    }
    if (action == "dump") {
        expect(1, "dump");
        OpenStore open(ctx.dataDir, Access::ReadOnly);
        CheckReadable(open.open, ctx.dataDir);
        // Everything is gathered and encoded before anything is printed, so a value JSON cannot
        // hold gives an error and no partial output.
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
