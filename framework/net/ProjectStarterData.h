#pragma once
// The project's settings record a starter server answers with. The game reads none of it; an answer
// fills exactly the members it names and leaves the others empty.
#include <memory>
#include <string>
#include <vector>

#include "framework/net/HTTPRequester.h"

struct ProjectGenericSettings {
    std::string projectName;
    std::string companyName;
    std::string bundleIdentifier;
    std::string version;
    std::vector<std::string> scenes;
};

struct BuildGenericSettings {
    std::string buildTarget;
    std::string outputName;
    std::vector<std::string> defineSymbols;
};

struct PrototypeGenericSettings {
    ProjectGenericSettings projectSettings;
    BuildGenericSettings buildSettings;
};

struct DesktopToolSettings {
    std::string toolVersion;
    std::string minimumVersion;
    std::vector<std::string> enabledFeatures;
};

struct EditorToolSettings {
    std::string toolVersion;
    std::vector<std::string> packages;
};

class ProjectStarterData : public ServerData {
public:
    PrototypeGenericSettings cpiSettings;
    PrototypeGenericSettings prototypeSettings;
    DesktopToolSettings desktopToolSettings;
    EditorToolSettings editorToolSettings;

    // Throws when the text is not JSON or a named member has the wrong type.
    std::shared_ptr<ServerData> CreateFromJSON(const std::string& jsonString) const override;
};
