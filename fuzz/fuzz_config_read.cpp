// Any text in the configuration folder must load as an asset or be skipped with a line, never crash; an asset that loads holds only values within the ranges the game
// is tuned for (finite, a knife speed above zero, a fill threshold in (0, 1], a jump curve over 0..1).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameConfig.h"

namespace {

bool Within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Runtime* runtime = new engine::Runtime();  // the loader reads the current runtime
    engine::LogCapture log;  // keeps the console quiet too
    runtime->RegisterResource("Config/fuzz.json", std::string(reinterpret_cast<const char*>(data), size));

    GameplayConfig::SetInstance(nullptr);
    const GameplayConfig* c = GameplayConfig::Instance();
    if (!c && log.Count(engine::LogLevel::Error) == 0) std::abort();  // a missing asset is said
    if (c) {
        if (!Within(c->BlowtorchSensitivity, 0.01f, 1000.f) || !Within(c->JumpHeightMult, 0.f, 100.f) ||
            !Within(c->KnifeSpeed, 0.1f, 100.f) || !Within(c->MinFillThreshold, 0.01f, 1.f) ||
            !Within(c->MinTravelDist, 0.f, 1.f) || !Within(c->BurntPower, 0.f, 100.f) ||
            !Within(c->MeshExpandSpeed, 0.f, 100.f))
            std::abort();
        for (const auto& key : c->KnifeJumpCurve.keys)
            if (!Within(key.time, 0.f, 1.f) || !std::isfinite(key.value)) std::abort();
        if (!std::isfinite(c->KnifeJumpCurve.Evaluate(0.5f))) std::abort();
    }
    AssetsConfig::SetInstance(nullptr);
    log.Clear();
    if (!AssetsConfig::Instance() && log.Count(engine::LogLevel::Error) == 0) std::abort();
    return 0;
}
