#pragma once
// The runtime's registry of object templates (builders found by resource path) and raw resources
// (bytes registered by path, else read from the files under the content folder and never from
// outside it: absolute paths and `..` are refused).
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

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
    // Registered bytes, else the file under the content folder. False when neither exists.
    bool Load(const std::string& path, std::string& bytes) const;
    // Paths of the resources directly inside `folder` (registered ones and files under the content
    // folder), sorted, without duplicates.
    std::vector<std::string> List(const std::string& folder) const;

private:
    std::filesystem::path m_contentDir;
    std::unordered_map<std::string, TemplateBuilder> m_templates;
    std::unordered_map<std::string, std::string> m_resources;
};

}  // namespace engine
