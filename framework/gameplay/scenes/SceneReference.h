#pragma once
// A scene named by the name the engine loads it under. Plain data; an empty name means "no scene".
#include <string>

#include <nlohmann/json_fwd.hpp>

class SceneReference {
public:
    SceneReference() = default;
    explicit SceneReference(std::string name) : m_name(std::move(name)) {}

    bool Exists() const { return !m_name.empty(); }
    const std::string& GetName() const { return m_name; }

    // Serialisation hooks of the asset format; nothing to do at run time.
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    friend bool operator==(const SceneReference&, const SceneReference&) = default;

    std::string m_name;
};

// Written as the bare scene name; {"m_name": "..."} and null are read too.
void from_json(const nlohmann::json& j, SceneReference& reference);
void to_json(nlohmann::json& j, const SceneReference& reference);
