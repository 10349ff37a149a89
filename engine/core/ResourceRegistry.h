#pragma once
// The runtime's registry of object templates (builders found by resource path) and raw resources
// (bytes registered by path, else read from the files under the content folder and never from
// outside it: absolute paths and `..` are refused). Files are read through ReadRegularFile: only
// regular files, up to a cap per kind of file, and a refused file is named in one error line.
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FileRead.h"

namespace engine {

class Runtime;
class SceneObject;

class ResourceRegistry {
public:
    using TemplateBuilder = std::function<SceneObject*(Runtime&)>;

    explicit ResourceRegistry(std::filesystem::path contentDir);

    void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    bool HasTemplate(const std::string& path) const { return m_templates.count(path) != 0; }
    // The builder at `path`, or null.
    const TemplateBuilder* Template(const std::string& path) const;

    void RegisterResource(const std::string& path, std::string bytes);
    // True for bytes registered in memory (not a file under the content folder).
    bool IsRegistered(const std::string& path) const { return m_resources.count(path) != 0; }
    // Registered bytes, else the file under the content folder. False when neither exists, and
    // when the file is refused (not a regular file, or larger than `maxBytes`: logged).
    bool Load(const std::string& path, std::string& bytes, std::size_t maxBytes = file_caps::CONFIG) const;
    // Paths of the resources directly inside `folder` (registered ones and entries other than
    // folders under the content folder, so that Load names a FIFO or device it refuses), sorted,
    // without duplicates.
    std::vector<std::string> List(const std::string& folder) const;

private:
    std::filesystem::path m_contentDir;
    std::unordered_map<std::string, TemplateBuilder> m_templates;
    std::unordered_map<std::string, std::string> m_resources;
};

}  // namespace engine
