#include "framework/core/JsonValue.h"

#include <functional>
#include <string>

namespace OVCore::Utils {

namespace {

// Below this many members a linear scan beats hashing.
constexpr std::size_t LINEAR_LIMIT = 8;

std::size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

const char* JsonKindName(JsonKind kind) {
    switch (kind) {
        case JsonKind::Null: return "null";
        case JsonKind::Bool: return "bool";
        case JsonKind::Int32: return "int32";
        case JsonKind::Int64: return "int64";
        case JsonKind::Float: return "float";
        case JsonKind::Double: return "double";
        case JsonKind::String: return "string";
        case JsonKind::List: return "list";
        case JsonKind::Dictionary: return "dictionary";
    }
    return "unknown";
}

// ---- JsonDictionary ----

JsonDictionary::JsonDictionary() = default;
JsonDictionary::JsonDictionary(std::initializer_list<JsonMember> members) {
    m_members.reserve(members.size());
    for (const JsonMember& member : members) Set(member.key, member.value);
}
JsonDictionary::JsonDictionary(const JsonDictionary& other) : m_members(other.m_members), m_index(other.m_index) {}
JsonDictionary::JsonDictionary(JsonDictionary&& other) noexcept
    : m_members(std::move(other.m_members)), m_index(std::move(other.m_index)) {
    other.m_members.clear();
    other.m_index.clear();
}
JsonDictionary& JsonDictionary::operator=(const JsonDictionary& other) {
    if (this != &other) {
        m_members = other.m_members;
        m_index = other.m_index;
    }
    return *this;
}
JsonDictionary& JsonDictionary::operator=(JsonDictionary&& other) noexcept {
    if (this != &other) {
        m_members = std::move(other.m_members);
        m_index = std::move(other.m_index);
        other.m_members.clear();
        other.m_index.clear();
    }
    return *this;
}
JsonDictionary::~JsonDictionary() = default;

void JsonDictionary::Reserve(std::size_t count) { m_members.reserve(count); }

void JsonDictionary::Clear() {
    m_members.clear();
    m_index.clear();
}

JsonDictionary::const_iterator JsonDictionary::begin() const { return m_members.begin(); }
JsonDictionary::const_iterator JsonDictionary::end() const { return m_members.end(); }

const JsonMember& JsonDictionary::At(std::size_t index) const {
    if (index >= m_members.size()) throw std::out_of_range("JsonDictionary::At: index out of range");
    return m_members[index];
}

bool JsonDictionary::operator==(const JsonDictionary& other) const { return m_members == other.m_members; }

void JsonDictionary::RebuildIndex() const {
    std::size_t slots = 16;
    while (slots < m_members.size() * 2) slots *= 2;
    m_index.assign(slots, 0);
    for (std::size_t i = 0; i < m_members.size(); ++i) IndexInsert(i);
}

void JsonDictionary::IndexInsert(std::size_t memberIndex) const {
    const std::size_t mask = m_index.size() - 1;
    std::size_t slot = HashKey(m_members[memberIndex].key) & mask;
    while (m_index[slot] != 0) slot = (slot + 1) & mask;
    m_index[slot] = static_cast<std::uint32_t>(memberIndex + 1);
}

std::size_t JsonDictionary::FindIndex(std::string_view key) const {
    const std::size_t count = m_members.size();
    if (count <= LINEAR_LIMIT) {
        for (std::size_t i = 0; i < count; ++i)
            if (m_members[i].key == key) return i;
        return count;
    }
    if (m_index.size() < count * 2) RebuildIndex();
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = m_index[slot];
        if (entry == 0) return count;
        if (m_members[entry - 1].key == key) return entry - 1;
    }
}

const JsonValue* JsonDictionary::Find(std::string_view key) const {
    const std::size_t i = FindIndex(key);
    return i < m_members.size() ? &m_members[i].value : nullptr;
}

JsonValue* JsonDictionary::Find(std::string_view key) {
    const std::size_t i = FindIndex(key);
    return i < m_members.size() ? &m_members[i].value : nullptr;
}

JsonValue& JsonDictionary::Set(std::string key, JsonValue value) {
    const std::size_t i = FindIndex(key);
    if (i < m_members.size()) {
        m_members[i].value = std::move(value);
        return m_members[i].value;
    }
    m_members.push_back(JsonMember{std::move(key), std::move(value)});
    // A live index takes the new member while it stays at most half full; otherwise the next
    // lookup rebuilds it.
    if (!m_index.empty() && m_index.size() >= m_members.size() * 2) IndexInsert(m_members.size() - 1);
    return m_members.back().value;
}

JsonValue& JsonDictionary::operator[](std::string_view key) {
    const std::size_t i = FindIndex(key);
    if (i < m_members.size()) return m_members[i].value;
    return Set(std::string(key), JsonValue());
}

bool JsonDictionary::Remove(std::string_view key) {
    const std::size_t i = FindIndex(key);
    if (i >= m_members.size()) return false;
    m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(i));
    // Indices after the gap moved; removal is rare, so rebuild lazily.
    m_index.clear();
    return true;
}

// ---- JsonValue ----

bool JsonValue::IsNumber() const {
    switch (GetKind()) {
        case JsonKind::Int32:
        case JsonKind::Int64:
        case JsonKind::Float:
        case JsonKind::Double: return true;
        default: return false;
    }
}

std::optional<double> JsonValue::NumberAsDouble() const {
    switch (GetKind()) {
        case JsonKind::Int32: return static_cast<double>(std::get<std::int32_t>(m_storage));
        case JsonKind::Int64: return static_cast<double>(std::get<std::int64_t>(m_storage));
        case JsonKind::Float: return static_cast<double>(std::get<float>(m_storage));
        case JsonKind::Double: return std::get<double>(m_storage);
        default: return std::nullopt;
    }
}

void JsonValue::ThrowTypeError(JsonKind wanted) const {
    throw JsonTypeError(std::string("JSON value is ") + JsonKindName(GetKind()) + ", not " + JsonKindName(wanted));
}

}  // namespace OVCore::Utils
