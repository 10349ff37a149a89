/*
 * Implements a string-keyed dictionary that keeps insertion order, plus the out-of-line parts of
 * the dynamic value it stores. The member vector is the only source of truth; m_index is a cache
 * of positions in it, built on demand and dropped when positions shift. Lookup, replacement and
 * removal go through FindIndex, which scans small dictionaries and probes the index of larger
 * ones. A bulk reader may instead append members unchecked, but must then call MergeRepeatedKeys
 * once before lookups, as the index assumes unique keys.
 */
#include "framework/core/JsonValue.h"

#include <cstring>
#include <string>

namespace OVCore::Utils {

namespace {

// Below this many members a linear scan beats hashing.
constexpr std::size_t LINEAR_LIMIT = 8;
// Up to this many members, repeated keys among freshly read ones are found by comparing their
// hashes pairwise, cheaper than allocating and filling an index; the index waits for a lookup.
constexpr std::size_t PAIRWISE_LIMIT = 64;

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
    // Reached only by a number cast to JsonKind that matches no enumerator.
    return "unknown";
}

// ---- JsonDictionary ----

JsonDictionary::JsonDictionary() = default;
// Going through Set settles repeated keys: a=1, b=2, a=3 becomes a=3, b=2.
JsonDictionary::JsonDictionary(std::initializer_list<JsonMember> members) {
    m_members.reserve(members.size());
    for (const JsonMember& member : members) Set(member.key, member.value);
}
// The index can be copied as it is because its slots hold member positions, not pointers.
JsonDictionary::JsonDictionary(const JsonDictionary& other) : m_members(other.m_members), m_index(other.m_index) {}
JsonDictionary::JsonDictionary(JsonDictionary&& other) noexcept
    : m_members(std::move(other.m_members)), m_index(std::move(other.m_index)) {
    // Members and index have to be emptied together: slots left behind would name members that are
    // gone once the dictionary is filled again.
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

// The index takes no part, since equal dictionaries may differ in whether theirs has been built.
bool JsonDictionary::operator==(const JsonDictionary& other) const { return m_members == other.m_members; }

// Const because lookups on a const dictionary may need it. Such a lookup can therefore write
// m_index, so threads sharing a dictionary need a lock even for reading.
void JsonDictionary::RebuildIndex() const {
    // A power of two lets a mask replace the modulo, and at least two slots per member guarantees
    // the empty slot that ends a probe. Nine members need 18, so they get 32.
    std::size_t slots = 16;
    while (slots < m_members.size() * 2) slots *= 2;
    m_index.assign(slots, 0);
    std::size_t existing = 0;
    for (std::size_t i = 0; i < m_members.size(); ++i) IndexInsert(i, HashKey(m_members[i].key), &existing);
}

// Needs a non-empty, power-of-two index with a free slot, and the member already in m_members,
// where its key is read.
bool JsonDictionary::IndexInsert(std::size_t memberIndex, std::uint64_t hash, std::size_t* existing) const {
    const std::string& key = m_members[memberIndex].key;
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_index[slot];
        if (entry == 0) {
            // The + 1 keeps member 0 distinct from an empty slot even when the hash's high half is
            // zero.
            m_index[slot] = (hash & ~std::uint64_t{0xFFFFFFFF}) | (memberIndex + 1);
            return true;
        }
        const std::size_t other = (entry & 0xFFFFFFFFu) - 1;
        // The low hash bits chose the slot, so the high half serves as a tag that avoids most
        // string comparisons. Equal tags still need the key compared.
        if (((entry ^ hash) >> 32) == 0 && m_members[other].key == key) {
            *existing = other;
            return false;
        }
    }
}

std::size_t JsonDictionary::FindIndex(std::string_view key) const {
    const std::size_t count = m_members.size();
    if (count <= LINEAR_LIMIT) {
        for (std::size_t i = 0; i < count; ++i)
            if (m_members[i].key == key) return i;
        return count;
    }
    // Catches both an index never built and one Set stopped feeding. With 32 slots the 17th member
    // is not inserted, and 32 < 34 forces a rebuild to 64 here.
    if (m_index.size() < count * 2) RebuildIndex();
    const std::uint64_t hash = HashKey(key);
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_index[slot];
        if (entry == 0) return count;
        const std::size_t index = (entry & 0xFFFFFFFFu) - 1;
        if (((entry ^ hash) >> 32) == 0 && m_members[index].key == key) return index;
    }
}

// Finds each repeat, moves its value to the key's first place and marks it, then closes all gaps
// in one pass. All three search strategies give the same result.
void JsonDictionary::MergeRepeatedKeys(const std::uint64_t* hashes) {
    const std::size_t count = m_members.size();
    std::vector<bool> repeated;
    auto merge = [&](std::size_t first, std::size_t later) {
        // The first place keeps the last value.
        m_members[first].value = std::move(m_members[later].value);
        if (repeated.empty()) repeated.assign(count, false);
        repeated[later] = true;
    };
    if (count <= LINEAR_LIMIT) {
        // The first match is the key's first place, never itself a repeat.
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (m_members[j].key == m_members[i].key) {
                    merge(j, i);
                    break;
                }
    } else if (hashes && count <= PAIRWISE_LIMIT) {
        // 256 bits, one per top hash byte: its upper two bits pick the word, its lower six the
        // bit. Top byte 0xC5 is word 3, bit 5.
        std::uint64_t seenBits[4] = {};
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t h = hashes[i];
            // A bit per top byte of the hash: most keys are new on the first look.
            std::uint64_t& word = seenBits[h >> 62];
            const std::uint64_t bit = std::uint64_t{1} << ((h >> 56) & 63);
            if (!(word & bit)) {
                word |= bit;
                continue;
            }
            // A bit already set only hints at a repeat, since different keys can share a top byte;
            // the full hash and then the key decide.
            for (std::size_t j = 0; j < i; ++j)
                if (hashes[j] == h && m_members[j].key == m_members[i].key) {
                    merge(j, i);
                    break;
                }
        }
    } else {
        std::size_t slots = 16;
        while (slots < count * 2) slots *= 2;
        m_index.assign(slots, 0);
        std::size_t existing = 0;
        // A repeat never enters the index, so existing is always the key's first place.
        for (std::size_t i = 0; i < count; ++i)
            if (!IndexInsert(i, hashes ? hashes[i] : HashKey(m_members[i].key), &existing)) merge(existing, i);
    }
    // Without repeats the index filled above, if any, is already correct and stays for later
    // lookups.
    if (repeated.empty()) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (!repeated[i]) {
            // Skips moving a member onto itself, which could lose its contents.
            if (kept != i) m_members[kept] = std::move(m_members[i]);
            ++kept;
        }
    m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(kept), m_members.end());
    // Members after the first gap have new positions, so the slots are stale.
    m_index.clear();
}

// The pointer lasts only until a member is added or removed, since either can move the members.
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
    if (!m_index.empty() && m_index.size() >= m_members.size() * 2) {
        std::size_t existing = 0;
        IndexInsert(m_members.size() - 1, HashKey(m_members.back().key), &existing);
    }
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

// An int64 beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992.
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
