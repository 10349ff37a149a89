/*
 * Looks up object templates and raw bytes by path. Bytes registered in memory win over a file of
 * the same path, so the disk is read only when the map has no entry and the path passes the Inside
 * check. Listing merges both sources under that same check.
 */
#include "engine/core/ResourceRegistry.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Resource paths name files below the content folder, never outside it.
bool Inside(const std::filesystem::path& rel) {
    if (rel.is_absolute()) return false;
    // The test goes by path parts: "ui/../a" is refused although it would end up inside again,
    // while a name like "a..b" passes.
    for (const auto& part : rel)
        if (part == "..") return false;
    return true;
}
}  // namespace

ResourceRegistry::ResourceRegistry(std::filesystem::path contentDir) : m_contentDir(std::move(contentDir)) {}

void ResourceRegistry::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    m_templates[path] = std::move(builder);
}

const ResourceRegistry::TemplateBuilder* ResourceRegistry::Template(const std::string& path) const {
    auto it = m_templates.find(path);
    return it == m_templates.end() ? nullptr : &it->second;
}

void ResourceRegistry::RegisterResource(const std::string& path, std::string bytes) { m_resources[path] = std::move(bytes); }

bool ResourceRegistry::Load(const std::string& path, std::string& bytes, std::size_t maxBytes) const {
    auto it = m_resources.find(path);
    if (it != m_resources.end()) {
        // The caller gets a copy; maxBytes limits files, not registered bytes.
        bytes = it->second;
        return true;
    }
    std::filesystem::path rel(path);
    if (m_contentDir.empty() || !Inside(rel)) return false;
    const std::filesystem::path file = m_contentDir / rel;
    std::error_code ec;
    // A missing resource is the caller's to report; one that is there but unusable is named here.
    if (!std::filesystem::exists(file, ec)) return false;
    FileReadResult read = ReadRegularFile(file, maxBytes);
    if (!read.ok) {
        Log::Error("resource '" + path + "' refused: " + read.error);
        return false;
    }
    bytes = std::move(read.bytes);
    return true;
}

std::vector<std::string> ResourceRegistry::List(const std::string& folderIn) const {
    std::string folder = folderIn;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::vector<std::string> out;
    // Folder "ui" gives the prefix "ui/": "ui/a" is kept, "ui/icons/b" is not, having one more
    // slash after the prefix. An empty folder lists the top level.
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (const auto& [path, bytes] : m_resources)
        if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos) out.push_back(path);
    std::filesystem::path rel(folder);
    if (!m_contentDir.empty() && Inside(rel)) {
        // With an error code, a folder that cannot be opened yields an empty range instead of
        // throwing.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_contentDir / rel, ec))
            if (!entry.is_directory(ec)) out.push_back(prefix + entry.path().filename().string());
    }
    // unique drops only neighbours, so a path both registered and on disk needs the sort first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace engine
