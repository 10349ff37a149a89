#pragma once
// The game's configuration assets, read on first use from the resource folder "Config": every JSON
// file there whose "type" names the asset; the first one (by path) is kept. The files are outside
// input (engine/core/JsonFile.h): each value is checked for type and range, and a bad one keeps its
// default with one line naming the file, the key and the allowed range.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

class GameplayConfig {
public:
    float BlowtorchSensitivity = 30.f;
    engine::AnimationCurve KnifeJumpCurve;
    float JumpHeightMult = 10.f;
    float KnifeSpeed = 10.f;
    float MinFillThreshold = 0.9f;
    float MinTravelDist = 0.1f;
    float BurntPower = 1.f;
    float MeshExpandSpeed = 0.5f;
    // The loop around the levels: coins, upgrades, the knife shop, the prize box, experience and best
    // scores. Off, the game is the plain level loop.
    bool ProgressionEnabled = true;

    // None when the folder holds no such asset (an error is logged).
    static GameplayConfig* Instance();
    static void SetInstance(std::shared_ptr<GameplayConfig> config);

    // None (logged) when the text is not a JSON object; `source` names it in every line.
    static std::shared_ptr<GameplayConfig> FromJsonText(const std::string& text,
                                                        const std::string& source = "GameplayConfig");
    static std::shared_ptr<GameplayConfig> FromJson(const nlohmann::json& j, const std::string& source);
    // The switch above, true when no asset is held.
    static bool Progression();
};

class AssetsConfig {
public:
    std::string WoodChipVFX;  // object template path

    static AssetsConfig* Instance();
    static void SetInstance(std::shared_ptr<AssetsConfig> config);

    static std::shared_ptr<AssetsConfig> FromJsonText(const std::string& text,
                                                      const std::string& source = "AssetsConfig");
    static std::shared_ptr<AssetsConfig> FromJson(const nlohmann::json& j, const std::string& source);
};
