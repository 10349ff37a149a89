#pragma once
// The dynamic value the save store keeps and its JSON text is decoded into: null, bool, 32- and
// 64-bit integers, 32- and 64-bit floats, UTF-8 strings, lists and string-keyed dictionaries that
// keep insertion order (the order their members are enumerated and written in).
//
// [SECTION] JsonKind, JsonTypeError
// [SECTION] JsonDictionary — ordered, with a hash index built once it grows past a few members
// [SECTION] JsonValue
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace OVCore::Utils {

// [SECTION] JsonKind, JsonTypeError

// Order matches the alternatives of JsonValue's storage.
enum class JsonKind : std::uint8_t { Null, Bool, Int32, Int64, Float, Double, String, List, Dictionary };

const char* JsonKindName(JsonKind kind);

// Reading a value as a kind it does not hold is a programming error of the caller.
class JsonTypeError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class JsonValue;
struct JsonMember;
using JsonList = std::vector<JsonValue>;

// [SECTION] JsonDictionary

// Members stay in insertion order; replacing a value keeps its place, removing one closes the gap.
// Lookups are linear while small and go through an open-addressing index once larger.
// A moved-from dictionary is empty.
class JsonDictionary {
public:
    using const_iterator = std::vector<JsonMember>::const_iterator;

    JsonDictionary();
    JsonDictionary(std::initializer_list<JsonMember> members);
    JsonDictionary(const JsonDictionary& other);
    JsonDictionary(JsonDictionary&& other) noexcept;
    JsonDictionary& operator=(const JsonDictionary& other);
    JsonDictionary& operator=(JsonDictionary&& other) noexcept;
    ~JsonDictionary();

    std::size_t Size() const;
    bool Empty() const;
    void Reserve(std::size_t count);
    void Clear();

    // nullptr when the key is absent.
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // Replaces the value of an existing key in place, else appends the member.
    JsonValue& Set(std::string key, JsonValue value);
    // The value under key, appending a null member when the key is absent.
    JsonValue& operator[](std::string_view key);
    // Removes the member; false when the key was absent.
    bool Remove(std::string_view key);

    // Members in enumeration order. Keys are not editable through iteration (the index relies on them).
    const_iterator begin() const;
    const_iterator end() const;
    const JsonMember& At(std::size_t index) const;

    // Same members in the same order.
    bool operator==(const JsonDictionary& other) const;

private:
    // The JSON reader appends members without lookups and settles repeated keys once per object.
    friend struct JsonDecodeAccess;
    // hashes: HashKey of each member's key, in member order (the reader hashes keys as it reads
    // them, while they are in cache); nullptr to hash them here.
    void MergeRepeatedKeys(const std::uint64_t* hashes = nullptr);
    static std::uint64_t HashKey(std::string_view key);

    std::size_t FindIndex(std::string_view key) const;  // Size() when absent
    // Into a live index; false when the key is already there (index of that member in *existing).
    bool IndexInsert(std::size_t memberIndex, std::uint64_t hash, std::size_t* existing) const;
    void RebuildIndex() const;

    std::vector<JsonMember> m_members;
    // Slots hold the high half of the key's hash and member index + 1 in the low half (0 = empty);
    // empty until the dictionary grows past the linear limit.
    mutable std::vector<std::uint64_t> m_index;
};

// [SECTION] JsonValue

class JsonValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                                 JsonList, JsonDictionary>;

    // User-provided, so value-initialising one (emplace_back()) does not zero-fill it first.
    JsonValue() noexcept {}
    JsonValue(std::nullptr_t) noexcept {}
    JsonValue(bool value) noexcept : m_storage(value) {}
    JsonValue(std::int32_t value) noexcept : m_storage(value) {}
    JsonValue(std::int64_t value) noexcept : m_storage(value) {}
    JsonValue(float value) noexcept : m_storage(value) {}
    JsonValue(double value) noexcept : m_storage(value) {}
    JsonValue(std::string value) noexcept : m_storage(std::move(value)) {}
    JsonValue(std::string_view value) : m_storage(std::string(value)) {}
    JsonValue(const char* value) : m_storage(std::string(value)) {}
    JsonValue(JsonList value) noexcept : m_storage(std::move(value)) {}
    JsonValue(JsonDictionary value) noexcept : m_storage(std::move(value)) {}

    JsonKind GetKind() const { return static_cast<JsonKind>(m_storage.index()); }
    bool IsNull() const { return GetKind() == JsonKind::Null; }
    bool IsBool() const { return GetKind() == JsonKind::Bool; }
    bool IsInt32() const { return GetKind() == JsonKind::Int32; }
    bool IsInt64() const { return GetKind() == JsonKind::Int64; }
    bool IsFloat() const { return GetKind() == JsonKind::Float; }
    bool IsDouble() const { return GetKind() == JsonKind::Double; }
    bool IsString() const { return GetKind() == JsonKind::String; }
    bool IsList() const { return GetKind() == JsonKind::List; }
    bool IsDictionary() const { return GetKind() == JsonKind::Dictionary; }
    bool IsNumber() const;

    // T is one of bool, std::int32_t, std::int64_t, float, double, std::string, JsonList, JsonDictionary.
    template <class T> bool Is() const { return std::holds_alternative<T>(m_storage); }
    // nullptr when the value holds another kind.
    template <class T> const T* TryGet() const { return std::get_if<T>(&m_storage); }
    template <class T> T* TryGet() { return std::get_if<T>(&m_storage); }
    // Throws JsonTypeError when the value holds another kind.
    template <class T> const T& Get() const {
        if (const T* p = TryGet<T>()) return *p;
        ThrowTypeError(KindOf<T>());
    }
    template <class T> T& Get() {
        if (T* p = TryGet<T>()) return *p;
        ThrowTypeError(KindOf<T>());
    }

    // Replaces the value with a T built from args and returns it.
    template <class T, class... Args> T& Emplace(Args&&... args) {
        return m_storage.template emplace<T>(std::forward<Args>(args)...);
    }

    // Any of the four numeric kinds as a double; nullopt for every other kind.
    std::optional<double> NumberAsDouble() const;

    // Same kind and same value (5 as int32 differs from 5 as int64 or float); dictionaries compare in order.
    bool operator==(const JsonValue& other) const { return m_storage == other.m_storage; }

    const Storage& GetStorage() const { return m_storage; }

private:
    template <class T> static constexpr JsonKind KindOf() { return KindIn<T>(static_cast<Storage*>(nullptr)); }
    template <class T, class... Ts> static constexpr JsonKind KindIn(std::variant<Ts...>*) {
        std::size_t index = 0;
        bool found = false;
        ((found = found || std::is_same_v<T, Ts>, index += found ? 0 : 1), ...);
        return static_cast<JsonKind>(index);
    }
    [[noreturn]] void ThrowTypeError(JsonKind wanted) const;

    Storage m_storage;
};

struct JsonMember {
    std::string key;
    JsonValue value;

    bool operator==(const JsonMember& other) const = default;
};

// [SECTION] key hashing

namespace detail {
inline std::uint64_t Load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline std::uint64_t Load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// The 128-bit product folded to 64 bits: one multiply mixes 16 bytes.
inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}
}  // namespace detail

// Keys are short snake_case texts (a sub key appended): up to 32 bytes are read in at most four
// overlapping loads and mixed by one multiply, with no loop and no byte-wise tail; longer ones take
// one multiply per 16 bytes more. Only lookups and the reader's check for repeated keys use it, so a
// collision costs a comparison, never a wrong answer.
inline std::uint64_t JsonDictionary::HashKey(std::string_view key) {
    constexpr std::uint64_t S0 = 0xa0761d6478bd642full, S1 = 0xe7037ed1a0b428dbull, S2 = 0x8ebc6af09c88c6e3ull;
    const char* p = key.data();
    std::size_t n = key.size();
    std::uint64_t seed = S0 ^ n;
    std::uint64_t a = 0, b = 0;
    if (n <= 16) {
        if (n >= 8) {
            a = detail::Load8(p);
            b = detail::Load8(p + n - 8);
        } else if (n >= 4) {
            a = detail::Load4(p);
            b = detail::Load4(p + n - 4);
        } else if (n > 0) {
            a = (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                (std::uint64_t{static_cast<unsigned char>(p[n >> 1])} << 8) | static_cast<unsigned char>(p[n - 1]);
        }
    } else if (n <= 32) {
        // The halves' differences stay apart: the second pair is turned by 32 bits before it joins.
        const auto turn = [](std::uint64_t v) { return (v << 32) | (v >> 32); };
        a = detail::Load8(p) ^ turn(detail::Load8(p + n - 16));
        b = detail::Load8(p + 8) ^ turn(detail::Load8(p + n - 8));
    } else {
        for (; n > 16; n -= 16, p += 16) seed = detail::Mix(detail::Load8(p) ^ S1, detail::Load8(p + 8) ^ seed);
        a = detail::Load8(p + n - 16);
        b = detail::Load8(p + n - 8);
    }
    return detail::Mix(a ^ S1 ^ S2, b ^ seed);
}

// Defined here, where JsonMember is complete.
inline std::size_t JsonDictionary::Size() const { return m_members.size(); }
inline bool JsonDictionary::Empty() const { return m_members.empty(); }

}  // namespace OVCore::Utils
