// Any text must read as a level or be refused with a line saying so, never crash; a level that reads holds
// only what its builders can use: at most MAX_LEVEL_OBJECTS objects, finite positions and angles,
// sizes and scales above zero, an end direction that is not zero, and the shipped kinds' own fields
// of the type their builders read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/levels/LevelScenes.h"
#include "engine/core/Log.h"

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Positive(const glm::vec3& v) { return v.x > 0.f && v.y > 0.f && v.z > 0.f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogCapture log;  // keeps the console quiet too
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto level = content::ParseLevel(text, "fuzz.json");
    if (!level) {
        // Bad values met before the bad shape have their own lines; the refusal comes last.
        const auto& lines = log.Entries();
        if (lines.empty() || lines.back().message.find("level 'fuzz.json' refused: ") != 0) std::abort();
        return 0;
    }
    if (level->name.empty() || level->objects.size() > content::MAX_LEVEL_OBJECTS) std::abort();
    if (!Finite(level->start) || !Finite(level->end) || level->endForward == glm::vec3(0.f)) std::abort();
    for (const content::LevelObjectDesc& o : level->objects) {
        if (!content::LevelObjectKinds().count(o.kind)) std::abort();
        if (!Finite(o.position) || !Finite(o.rotation) || !Positive(o.scale) || !Positive(o.size)) std::abort();
        if (!o.extra.is_object()) std::abort();
        if (o.kind == "paper" && o.extra.contains("throwForce") && !o.extra["throwForce"].is_number()) std::abort();
        if (o.kind == "block" && o.extra.contains("material") && !o.extra["material"].is_string()) std::abort();
        if (o.kind == "block" && o.extra.contains("inverse") && !o.extra["inverse"].is_boolean()) std::abort();
        if (o.kind == "decor" && o.extra.contains("model") && !o.extra["model"].is_string()) std::abort();
        // What the builders do with the extra fields: copy them onto the object.
        const nlohmann::json copy = o.extra;
        if (copy != o.extra) std::abort();
    }
    return 0;
}
