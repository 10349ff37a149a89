#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/SaveDataManager.h"
#include "game/flow/ProjectSaveDataInterface.h"

namespace app {

namespace {

const char* PREFS_USAGE =
    "usage: emberblade prefs export\n"
    "       emberblade prefs import FILE\n"
    "  export prints every preference-store entry as one JSON object: texts as strings, integers as\n"
    "  integers, floats as numbers with a fraction. import merges a file of that form into the store\n"
    "  and writes it; a file that does not have that form changes nothing.\n";

int Export(const engine::PreferenceStore& prefs, std::ostream& out) {
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const auto& [key, value] : prefs.Entries()) {
        if (auto* s = std::get_if<std::string>(&value))
            all[key] = *s;
        else if (auto* i = std::get_if<int32_t>(&value))
            all[key] = *i;
        else
            all[key] = static_cast<double>(std::get<float>(value));  // written with a fraction, even when integral
    }
    out << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

// Every entry of the file, checked before anything changes.
std::vector<std::pair<std::string, engine::PreferenceStore::Value>> ReadImport(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read '" + Shown(path) + "'");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw UsageError("'" + Shown(path) + "' is not JSON: " + e.what());
    }
    if (!parsed.is_object()) throw UsageError("'" + Shown(path) + "' is not a JSON object of entries");
    std::vector<std::pair<std::string, engine::PreferenceStore::Value>> entries;
    for (auto& [key, value] : parsed.items()) {
        auto bad = [&](const std::string& why) { return UsageError("entry '" + Shown(key) + "': " + why); };
        if (value.is_string()) {
            entries.emplace_back(key, value.get<std::string>());
        } else if (value.is_number_integer()) {
            bool fits = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                            : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
            if (!fits) throw bad("integer out of the 32-bit range");
            entries.emplace_back(key, static_cast<int32_t>(value.get<int64_t>()));
        } else if (value.is_number_float()) {
            double d = value.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) throw bad("float out of range");
            entries.emplace_back(key, static_cast<float>(d));
        } else {
            throw bad(std::string("a ") + value.type_name() + " is not a string, an integer or a float");
        }
    }
    return entries;
}

// A bucket the game could not read (damaged, or too large to decode safely) would only be kept
// aside at the next start: refused here, before anything changes.
void CheckBucketTexts(const std::vector<std::pair<std::string, engine::PreferenceStore::Value>>& entries) {
    ProjectSaveDataInterface delegate;
    OVCore::SaveData::SaveDataManager buckets(nullptr);
    buckets.Initialise(&delegate);
    for (const auto& [key, value] : entries) {
        const auto* text = std::get_if<std::string>(&value);
        if (!text || !buckets.GetBucketByStorageKey(key)) continue;
        std::string why;
        if (!OVCore::SaveData::BucketBase::ReadStoredText(*text, why))
            throw UsageError("entry '" + Shown(key) + "': the game cannot read this save bucket (" + why + "); nothing imported");
    }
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
        engine::PreferenceStore prefs(ctx.dataDir, Access::ReadOnly);
        std::error_code ec;
        const auto file = ctx.dataDir / engine::PreferenceStore::FILE_NAME;
        if (!prefs.IsPersistent() && std::filesystem::exists(file, ec))
            throw std::runtime_error("the preference store " + file.string() + " cannot be read");
        return Export(prefs, ctx.out);
    }
    if (pos[0] == "import") {
        if (pos.size() != 2) throw UsageError("usage: emberblade prefs import FILE");
        auto entries = ReadImport(pos[1]);
        CheckBucketTexts(entries);
        HoldDataDirForChange(ctx);
        engine::PreferenceStore prefs(ctx.dataDir);
        prefs.BeginUpdate();
        if (!prefs.WriteError().empty()) throw std::runtime_error("nothing imported: " + prefs.WriteError());
        for (auto& [key, value] : entries) prefs.Set(key, std::move(value));
        if (!prefs.Flush()) throw std::runtime_error("nothing imported: " + prefs.WriteError());
        return 0;
    }
    throw UsageError("unknown action '" + Shown(pos[0]) + "' (export or import)");
}

}  // namespace

int CmdPrefs(const std::vector<std::string>& argv, CommandContext& ctx) {
    return WithHeldLog("prefs", ctx, [&] { return RunPrefs(argv, ctx); });
}

}  // namespace app
