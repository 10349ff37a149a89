#pragma once
// Multicast event shared by every event hub.
//
// - Handlers run in subscription order; raising with no handler does nothing.
// - Remove() drops the most recent registration of the same receiver and method (or free function,
//   or key); removing something never registered does nothing.
// - Subscribing or unsubscribing while the event is being raised is safe: a handler added during a
//   raise is first called by the next raise, a handler removed during a raise is not called again.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    template <class C>
    void Add(C* receiver, void (C::*method)(Args...)) {
        Push(receiver, MethodKey(method), [receiver, method](Args... a) { (receiver->*method)(a...); });
    }
    template <class C>
    void Remove(C* receiver, void (C::*method)(Args...)) {
        Erase(receiver, MethodKey(method));
    }

    void Add(void (*fn)(Args...)) { Push(nullptr, FunctionKey(fn), fn); }
    void Remove(void (*fn)(Args...)) { Erase(nullptr, FunctionKey(fn)); }

    // A lambda or other callable, identified by an owner pointer of the caller's choosing.
    void Add(const void* owner, Handler fn) { Push(owner, Key{}, std::move(fn)); }
    void Remove(const void* owner) { Erase(owner, Key{}); }

    void Invoke(Args... args) {
        if (m_entries.empty()) return;
        ++m_raising;
        const size_t count = m_entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_entries[i].removed) continue;
            // Copy: the handler may add to the list and reallocate it.
            Handler fn = m_entries[i].fn;
            fn(args...);
        }
        if (--m_raising == 0 && m_dirty) Compact();
    }

    bool HasHandlers() const {
        for (auto& e : m_entries)
            if (!e.removed) return true;
        return false;
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : m_entries) n += !e.removed;
        return n;
    }
    void Clear() {
        for (auto& e : m_entries) e.removed = true;
        m_dirty = true;
        if (m_raising == 0) Compact();
    }

private:
    using Key = std::array<unsigned char, 24>;

    template <class M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) + 1 <= sizeof(Key), "member pointer too large");
        Key k{};
        k[0] = 1;
        std::memcpy(k.data() + 1, &method, sizeof(M));
        return k;
    }
    template <class F>
    static Key FunctionKey(F fn) {
        Key k{};
        k[0] = 2;
        std::memcpy(k.data() + 1, &fn, sizeof(F));
        return k;
    }

    struct Entry {
        const void* receiver;
        Key key;
        Handler fn;
        bool removed;
    };

    void Push(const void* receiver, const Key& key, Handler fn) {
        m_entries.push_back(Entry{receiver, key, std::move(fn), false});
    }
    void Erase(const void* receiver, const Key& key) {
        for (size_t i = m_entries.size(); i-- > 0;) {
            Entry& e = m_entries[i];
            if (!e.removed && e.receiver == receiver && e.key == key) {
                e.removed = true;
                m_dirty = true;
                break;
            }
        }
        if (m_raising == 0 && m_dirty) Compact();
    }
    void Compact() {
        std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
        m_dirty = false;
    }

    std::vector<Entry> m_entries;
    int m_raising = 0;
    bool m_dirty = false;
};

}  // namespace engine
