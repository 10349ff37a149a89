/*
 * Turns the JSON answer of a starter server into a ProjectStarterData. The macros generate the
 * conversions for the nested settings, and CreateFromJSON applies them to the four top-level
 * sections.
 */
#include "framework/net/ProjectStarterData.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

// Members missing from the answer keep their defaults.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ProjectGenericSettings, projectName, companyName, bundleIdentifier, version, scenes)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(BuildGenericSettings, buildTarget, outputName, defineSymbols)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PrototypeGenericSettings, projectSettings, buildSettings)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DesktopToolSettings, toolVersion, minimumVersion, enabledFeatures)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(EditorToolSettings, toolVersion, packages)

std::shared_ptr<ServerData> ProjectStarterData::CreateFromJSON(const std::string& jsonString) const {
    const nlohmann::json json = nlohmann::json::parse(jsonString);
    // An array or a bare number is valid JSON too; without this check every lookup below would
    // miss and an empty record would pass for an answer.
    if (!json.is_object()) throw std::invalid_argument("the answer is not a JSON object");
    auto data = std::make_shared<ProjectStarterData>();
    // An absent section is skipped and keeps its defaults, while get_to throws when a value inside
    // has the wrong type.
    auto read = [&](const char* name, auto& member) {
        if (auto it = json.find(name); it != json.end()) it->get_to(member);
    };
    read("cpiSettings", data->cpiSettings);
    read("prototypeSettings", data->prototypeSettings);
    read("desktopToolSettings", data->desktopToolSettings);
    read("editorToolSettings", data->editorToolSettings);
    return data;
}
