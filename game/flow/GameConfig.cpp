/*
 * Reads the game's tuning values and asset names from JSON and keeps one shared object for each of
 * the two config types. Instance() goes through Held, which on first use has LoadFirst search the
 * folder and pass the matching object to the type's FromJson; FromJsonText reaches the same
 * FromJson from a text in hand. SetInstance replaces the held object or, given null, makes the
 * next Instance() search again. The held state is static and has no lock.
 */
#include "game/flow/GameConfig.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

constexpr const char* CONFIG_FOLDER = "Config";

// The first asset of `type` in the folder, parsed by `parse`; nullptr when there is none.
template <class T, class Parse>
std::shared_ptr<T> LoadFirst(const char* type, Parse parse) {
    // A runtime must be current by the first Instance() call: the null returned here is remembered
    // like a missing asset.
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return nullptr;
    // With two assets of the same type, the one listed first wins and the other is not parsed.
    for (const std::string& path : rt->ListResources(CONFIG_FOLDER)) {
        std::string text;
        if (!rt->LoadResource(path, text, engine::file_caps::CONFIG)) continue;  // a refusal is logged
        std::string error;
        const auto j = engine::ParseJsonText(text, error);
        if (!j || !j->is_object()) {
            engine::Log::Error("configuration file '" + path + "' is not a JSON object (" +
                               (j ? std::string("another value") : error) + "); skipped");
            continue;
        }
        auto t = j->find("type");
        if (t == j->end()) continue;  // not a configuration asset (a scene list, a table)
        if (!t->is_string()) {
            engine::LogBadField(path, "type", "a string naming the asset", "skipped");
            continue;
        }
        if (t->get<std::string>() != type) continue;
        if (auto asset = parse(*j, path)) return asset;
    }
    engine::Log::Error(std::string("no ") + type + " asset in the resource folder \"Config\"");
    return nullptr;
}

// The held asset and whether loading was tried: a missing asset is looked for once, not every frame.
template <class T>
struct Held {
    std::shared_ptr<T> asset;
    bool tried = false;

    // One static for each T, so the two config types are held, loaded and cleared independently.
    static Held& Of() {
        static Held held;
        return held;
    }
    static T* Get(const char* type) {
        Held& h = Of();
        if (!h.tried) {
            // Marked before loading, so a failed search also counts as tried and its error is not
            // logged again on every call.
            h.tried = true;
            h.asset = LoadFirst<T>(type, [](const nlohmann::json& j, const std::string& source) {
                return T::FromJson(j, source);
            });
        }
        return h.asset.get();
    }
    // Drops this holder's share of the previous asset, so raw pointers obtained from Get must not
    // be kept across a call.
    static void Set(std::shared_ptr<T> asset) {
        Held& h = Of();
        h.asset = std::move(asset);
        // Cleared: look in the folder again on the next use.
        h.tried = h.asset != nullptr;
    }
};

// The allowed range of each tuning value; a value outside it keeps the default, with one line.
struct FloatField {
    // The member pointer lets one loop in FromJson fill all the float fields, so a new one needs a
    // class member and a row in the table below. For example, a MinFillThreshold of 1.5 lies above
    // its limit of 1 and is not taken.
    const char* key;
    float GameplayConfig::*member;
    engine::NumberRange range;
};
constexpr FloatField GAMEPLAY_FIELDS[] = {
    {"BlowtorchSensitivity", &GameplayConfig::BlowtorchSensitivity, {0.01, 1000.0}},
    {"JumpHeightMult", &GameplayConfig::JumpHeightMult, {0.0, 100.0}},
    {"KnifeSpeed", &GameplayConfig::KnifeSpeed, {0.1, 100.0}},
    {"MinFillThreshold", &GameplayConfig::MinFillThreshold, {0.01, 1.0}},
    {"MinTravelDist", &GameplayConfig::MinTravelDist, {0.0, 1.0}},
    {"BurntPower", &GameplayConfig::BurntPower, {0.0, 100.0}},
    {"MeshExpandSpeed", &GameplayConfig::MeshExpandSpeed, {0.0, 100.0}},
};
constexpr engine::NumberRange CURVE_TIME{0.0, 1.0};
constexpr engine::NumberRange CURVE_VALUE{-100.0, 100.0};

// [[time, value], ...], smooth between the points; nullopt when any point is not two numbers in range.
std::optional<engine::AnimationCurve> CurveFromJson(const nlohmann::json& j) {
    // One bad point rejects the whole curve rather than leaving a gap in it. An empty list is
    // accepted and gives a curve without keys.
    if (!j.is_array()) return std::nullopt;
    engine::AnimationCurve curve;
    curve.interpolation = engine::CurveInterpolation::Smooth;
    for (const auto& k : j) {
        if (!k.is_array() || k.size() != 2) return std::nullopt;
        const auto time = engine::NumberIn(k[0], CURVE_TIME);
        const auto value = engine::NumberIn(k[1], CURVE_VALUE);
        if (!time || !value) return std::nullopt;
        curve.keys.push_back({static_cast<float>(*time), static_cast<float>(*value)});
    }
    // Points may be written in any order: [[1, 0], [0, 2]] becomes time 0 with value 2, then time
    // 1 with value 0. The sort is not stable, so two points at the same time may end up either way
    // round.
    std::sort(curve.keys.begin(), curve.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return curve;
}

// A config is one JSON object; anything else is one line naming the file, and no config.
template <class Config>
std::shared_ptr<Config> FromObjectText(const std::string& text, const std::string& source) {
    std::string error;
    const auto j = engine::ParseJsonText(text, error);
    if (!j || !j->is_object()) {
        engine::Log::Error(source + ": not a JSON object" + (j ? std::string() : " (" + error + ")"));
        return nullptr;
    }
    return Config::FromJson(*j, source);
}

}  // namespace

std::shared_ptr<GameplayConfig> GameplayConfig::FromJsonText(const std::string& text, const std::string& source) {
    return FromObjectText<GameplayConfig>(text, source);
}

// Starts from a default object and reads fields over it, so bad fields cost only themselves and
// the result is never null.
std::shared_ptr<GameplayConfig> GameplayConfig::FromJson(const nlohmann::json& j, const std::string& source) {
    auto c = std::make_shared<GameplayConfig>();
    for (const FloatField& f : GAMEPLAY_FIELDS) engine::ReadField(j, f.key, (*c).*f.member, f.range, source);
    // A missing curve passes without a line, while a malformed one is logged; in both cases the
    // member stays as constructed.
    if (auto it = j.find("KnifeJumpCurve"); it != j.end()) {
        if (auto curve = CurveFromJson(*it))
            c->KnifeJumpCurve = std::move(*curve);
        else
            engine::LogBadField(source, "KnifeJumpCurve",
                                "a list of [time, value] pairs, times from 0 to 1, values from -100 to 100",
                                "using an empty curve");
    }
    engine::ReadField(j, "ProgressionEnabled", c->ProgressionEnabled, source);
    return c;
}

GameplayConfig* GameplayConfig::Instance() { return Held<GameplayConfig>::Get("GameplayConfig"); }
// With no asset loaded, the answer comes from a fresh GameplayConfig, so the default is written
// only in the class.
bool GameplayConfig::Progression() {
    const GameplayConfig* config = Instance();
    return config ? config->ProgressionEnabled : GameplayConfig().ProgressionEnabled;
}
void GameplayConfig::SetInstance(std::shared_ptr<GameplayConfig> config) { Held<GameplayConfig>::Set(std::move(config)); }

std::shared_ptr<AssetsConfig> AssetsConfig::FromJsonText(const std::string& text, const std::string& source) {
    return FromObjectText<AssetsConfig>(text, source);
}

// Reads a single field, and like the gameplay config returns an object whatever that field holds.
std::shared_ptr<AssetsConfig> AssetsConfig::FromJson(const nlohmann::json& j, const std::string& source) {
    auto c = std::make_shared<AssetsConfig>();
    engine::ReadField(j, "WoodChipVFX", c->WoodChipVFX, source);
    return c;
}

AssetsConfig* AssetsConfig::Instance() { return Held<AssetsConfig>::Get("AssetsConfig"); }
void AssetsConfig::SetInstance(std::shared_ptr<AssetsConfig> config) { Held<AssetsConfig>::Set(std::move(config)); }
