/*
 * Turns a server's JSON text into a settings record. CreateFromJSON parses the text and reads the
 * top-level sections through Member, whose get_to picks the from_json overload for the member's
 * type, so nested records follow the same rules at each level. Failures leave as exceptions, and a
 * half-filled record never reaches the caller.
 */
#include "framework/net/ProjectStarterData.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

// Members missing from the answer, or given as null, keep their defaults; a member of the wrong type
// (a record that is not an object among them) is an error.
namespace {

template <class T>
void Member(const nlohmann::json& json, const char* name, T& member) {
    // Null is tested before get_to because converting null to a string or list throws. So
    // "version": null leaves the member alone, while "version": 3 throws.
    if (auto it = json.find(name); it != json.end() && !it->is_null()) it->get_to(member);
}

// The library's find reports nothing found on a non-object, so without this check a record given
// as 5 or [] would pass as one with no members.
void RequireObject(const nlohmann::json& json, const char* record) {
    if (!json.is_object()) throw std::invalid_argument(std::string(record) + " is not a JSON object");
}

}  // namespace

void from_json(const nlohmann::json& json, ProjectGenericSettings& s) {
    RequireObject(json, "projectSettings");
    Member(json, "projectName", s.projectName);
    Member(json, "companyName", s.companyName);
    Member(json, "bundleIdentifier", s.bundleIdentifier);
    Member(json, "version", s.version);
    Member(json, "scenes", s.scenes);
}

void from_json(const nlohmann::json& json, BuildGenericSettings& s) {
    RequireObject(json, "buildSettings");
    Member(json, "buildTarget", s.buildTarget);
    Member(json, "outputName", s.outputName);
    Member(json, "defineSymbols", s.defineSymbols);
}

void from_json(const nlohmann::json& json, PrototypeGenericSettings& s) {
    // The wording is general because this type is read for both cpiSettings and prototypeSettings.
    RequireObject(json, "a prototype settings record");
    Member(json, "projectSettings", s.projectSettings);
    Member(json, "buildSettings", s.buildSettings);
}

void from_json(const nlohmann::json& json, DesktopToolSettings& s) {
    RequireObject(json, "desktopToolSettings");
    Member(json, "toolVersion", s.toolVersion);
    Member(json, "minimumVersion", s.minimumVersion);
    Member(json, "enabledFeatures", s.enabledFeatures);
}

void from_json(const nlohmann::json& json, EditorToolSettings& s) {
    RequireObject(json, "editorToolSettings");
    Member(json, "toolVersion", s.toolVersion);
    Member(json, "packages", s.packages);
}

std::shared_ptr<ServerData> ProjectStarterData::CreateFromJSON(const std::string& jsonString) const {
    const nlohmann::json json = nlohmann::json::parse(jsonString);
    // The text null or [] is valid JSON and gets through parse, so the root needs its own check.
    if (!json.is_object()) throw std::invalid_argument("the answer is not a JSON object");
    auto data = std::make_shared<ProjectStarterData>();
    Member(json, "cpiSettings", data->cpiSettings);
    Member(json, "prototypeSettings", data->prototypeSettings);
    Member(json, "desktopToolSettings", data->desktopToolSettings);
    Member(json, "editorToolSettings", data->editorToolSettings);
    return data;
}
