#pragma once
// Checked references. Every engine object carries a life token; a Ref reads empty once the object
// it names has been deleted, so nothing in the game ever holds a dangling pointer.
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : m_life(std::make_shared<LifeToken>()) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { m_life->alive = false; }

    const std::shared_ptr<LifeToken>& Life() const { return m_life; }
    // Whether events may still call it (a destroyed or faulted component may not, though alive).
    virtual bool InPlay() const { return true; }
    // Refs read empty from now on, though the memory may live a little longer.
    void MarkDead() { m_life->alive = false; }

private:
    std::shared_ptr<LifeToken> m_life;
};

// While a hierarchy is being cloned, Refs copied into the clones are collected here and, once every
// copy exists, pointed at the copy of what they named (references outside the hierarchy stay).
class CloneMap {
public:
    static CloneMap* Active();

    explicit CloneMap();
    ~CloneMap();
    CloneMap(const CloneMap&) = delete;
    CloneMap& operator=(const CloneMap&) = delete;

    void Map(const Object* original, Object* copy) { m_map[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = m_map.find(original);
        return it == m_map.end() ? nullptr : it->second;
    }
    // A fix-up for the Ref at `ref`, replacing an earlier one for that address. A Ref that goes away
    // before Resolve (moved when a list grows) forgets its fix-up, so none writes to freed memory.
    void Defer(const void* ref, std::function<void(const CloneMap&)> fix) { m_fixups[ref] = std::move(fix); }
    void Forget(const void* ref) { m_fixups.erase(ref); }
    // Applies the deferred fix-ups; call once every copy is registered.
    void Resolve();

private:
    std::unordered_map<const Object*, Object*> m_map;
    std::unordered_map<const void*, std::function<void(const CloneMap&)>> m_fixups;
    CloneMap* m_previous;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr) : m_ptr(ptr) {
        if (ptr) m_life = ptr->Life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // While a hierarchy is cloned, a Ref copied or assigned into a clone is pointed at the copy of
    // what it names once every copy exists.
    Ref(const Ref& other) : m_life(other.m_life), m_ptr(other.m_ptr) { DeferRemap(); }
    Ref& operator=(const Ref& other) {
        m_life = other.m_life;
        m_ptr = other.m_ptr;
        if (CloneMap* map = CloneMap::Active()) map->Forget(this);
        DeferRemap();
        return *this;
    }
    ~Ref() {
        if (CloneMap* map = CloneMap::Active()) map->Forget(this);
    }

    T* Get() const {
        if (!m_ptr) return nullptr;
        auto life = m_life.lock();
        return (life && life->alive) ? m_ptr : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        if (!p) throw std::logic_error("engine::Ref: the object has been destroyed or was never set");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void Reset() {
        m_ptr = nullptr;
        m_life.reset();
    }
    // Identity, not liveness: two Refs to the same object compare equal even after it died.
    bool Is(const T* p) const { return m_ptr == p && p != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    void DeferRemap() {
        CloneMap* map = CloneMap::Active();
        if (!map || !m_ptr) return;
        T* original = m_ptr;
        map->Defer(this, [this, original](const CloneMap& m) {
            if (Object* copy = m.Find(static_cast<const Object*>(original)))
                if (T* typed = dynamic_cast<T*>(copy)) *this = Ref(typed);
        });
    }

    std::weak_ptr<LifeToken> m_life;
    T* m_ptr = nullptr;
};

}  // namespace engine
