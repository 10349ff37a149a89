#include "game/flow/GameConfig.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

constexpr const char* CONFIG_FOLDER = "Config";

// The first asset of `type` in the folder, parsed by `parse`; nullptr when there is none.
template <class T, class Parse>
std::shared_ptr<T> LoadFirst(const char* type, Parse parse) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return nullptr;
    for (const std::string& path : rt->ListResources(CONFIG_FOLDER)) {
        std::string text;
        if (!rt->LoadResource(path, text)) continue;
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            engine::Log::Error("configuration file '" + path + "' is not valid JSON; skipped");
            continue;
        }
        if (j.value("type", std::string()) != type) continue;
        if (auto asset = parse(text)) return asset;
    }
    engine::Log::Error(std::string("no ") + type + " asset in the resource folder \"Config\"");
    return nullptr;
}

// The held asset and whether loading was tried: a missing asset is looked for once, not every frame.
template <class T>
struct Held {
    std::shared_ptr<T> asset;
    bool tried = false;

    static Held& Of() {
        static Held held;
        return held;
    }
    static T* Get(const char* type) {
        Held& h = Of();
        if (!h.tried) {
            h.tried = true;
            h.asset = LoadFirst<T>(type, T::FromJsonText);
        }
        return h.asset.get();
    }
    static void Set(std::shared_ptr<T> asset) {
        Held& h = Of();
        h.asset = std::move(asset);
        // Cleared: look in the folder again on the next use.
        h.tried = h.asset != nullptr;
    }
};

// [[time, value], ...], smooth between the points.
engine::AnimationCurve CurveFromJson(const nlohmann::json& j) {
    engine::AnimationCurve curve;
    curve.interpolation = engine::CurveInterpolation::Smooth;
    if (!j.is_array()) return curve;
    for (const auto& k : j)
        if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number())
            curve.keys.push_back({k[0].get<float>(), k[1].get<float>()});
    std::sort(curve.keys.begin(), curve.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return curve;
}

float Number(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

bool Flag(const nlohmann::json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

std::shared_ptr<GameplayConfig> GameplayConfig::FromJsonText(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nullptr;
    auto c = std::make_shared<GameplayConfig>();
    c->BlowtorchSensitivity = Number(j, "BlowtorchSensitivity", c->BlowtorchSensitivity);
    if (auto it = j.find("KnifeJumpCurve"); it != j.end()) c->KnifeJumpCurve = CurveFromJson(*it);
    c->JumpHeightMult = Number(j, "JumpHeightMult", c->JumpHeightMult);
    c->KnifeSpeed = Number(j, "KnifeSpeed", c->KnifeSpeed);
    c->MinFillThreshold = Number(j, "MinFillThreshold", c->MinFillThreshold);
    c->MinTravelDist = Number(j, "MinTravelDist", c->MinTravelDist);
    c->BurntPower = Number(j, "BurntPower", c->BurntPower);
    c->MeshExpandSpeed = Number(j, "MeshExpandSpeed", c->MeshExpandSpeed);
    c->ProgressionEnabled = Flag(j, "ProgressionEnabled", c->ProgressionEnabled);
    return c;
}

GameplayConfig* GameplayConfig::Instance() { return Held<GameplayConfig>::Get("GameplayConfig"); }
bool GameplayConfig::Progression() {
    const GameplayConfig* config = Instance();
    return config ? config->ProgressionEnabled : GameplayConfig().ProgressionEnabled;
}
void GameplayConfig::SetInstance(std::shared_ptr<GameplayConfig> config) { Held<GameplayConfig>::Set(std::move(config)); }

std::shared_ptr<AssetsConfig> AssetsConfig::FromJsonText(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nullptr;
    auto c = std::make_shared<AssetsConfig>();
    c->WoodChipVFX = j.value("WoodChipVFX", std::string());
    return c;
}

AssetsConfig* AssetsConfig::Instance() { return Held<AssetsConfig>::Get("AssetsConfig"); }
void AssetsConfig::SetInstance(std::shared_ptr<AssetsConfig> config) { Held<AssetsConfig>::Set(std::move(config)); }
