#pragma once
// Multicast event shared by every event hub and every UI control.
//
// - Handlers run in subscription order; raising with no handler does nothing.
// - A receiver (or owner) that is an engine object — a component, a scene object — is held through a
//   checked reference: once it is freed, destroyed or taken out of play its handlers are passed over,
//   so one that forgot to unsubscribe is never called on freed memory. When a hierarchy is cloned,
//   an event copied into the clone calls the clone's receivers (see Ref).
// - Remove() drops the most recent registration of the same receiver and method (or free function,
//   or owner); removing something never registered does nothing.
// - Subscribing or unsubscribing while the event is being raised is safe: a handler added during a
//   raise is first called by the next raise, a handler removed during a raise is not called again.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy keeps the live registrations and none of a raise in progress.
    Event(const Event& other) { CopyFrom(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            m_entries.clear();
            CopyFrom(other);
        }
        return *this;
    }

    template <class C>
    void Add(C* receiver, void (C::*method)(Args...)) {
        if constexpr (std::is_base_of_v<Object, C>) {
            Entry e = Checked(receiver, MethodKey(method));
            e.member = [method](Object& o, Args... a) { (static_cast<C&>(o).*method)(a...); };
            Push(std::move(e));
        } else {
            Push(Unchecked(receiver, MethodKey(method), [receiver, method](Args... a) { (receiver->*method)(a...); }));
        }
    }
    template <class C>
    void Remove(C* receiver, void (C::*method)(Args...)) {
        Erase(receiver, MethodKey(method));
    }

    void Add(void (*fn)(Args...)) { Push(Unchecked<void>(nullptr, FunctionKey(fn), fn)); }
    void Remove(void (*fn)(Args...)) { Erase<void>(nullptr, FunctionKey(fn)); }

    // A lambda or other callable, identified by an owner pointer of the caller's choosing.
    template <class O>
    void Add(O* owner, Handler fn) {
        if constexpr (std::is_base_of_v<Object, std::remove_const_t<O>>) {
            Entry e = Checked(owner, Key{});
            e.fn = std::move(fn);
            Push(std::move(e));
        } else {
            Push(Unchecked(owner, Key{}, std::move(fn)));
        }
    }
    template <class O>
    void Remove(O* owner) {
        Erase(owner, Key{});
    }

    // A callable without an owner (a UI control's listener): it stays until Clear().
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_convertible_v<F, void (*)(Args...)>)
    void Add(F fn) {
        Push(Unchecked<void>(nullptr, AnonymousKey(), Handler(std::move(fn))));
    }

    void Invoke(Args... args) {
        if (m_entries.empty()) return;
        ++m_raising;
        const size_t count = m_entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_entries[i].removed) continue;
            if (m_entries[i].checked) {
                Object* target = m_entries[i].target.Get();
                if (!target || !target->InPlay()) continue;
                // Copies: the handler may add to the list and reallocate it.
                if (m_entries[i].member) {
                    auto member = m_entries[i].member;
                    member(*target, args...);
                } else {
                    Handler fn = m_entries[i].fn;
                    fn(args...);
                }
            } else {
                Handler fn = m_entries[i].fn;
                fn(args...);
            }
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
    // Never matched by a Remove.
    static Key AnonymousKey() {
        Key k{};
        k[0] = 3;
        return k;
    }

    struct Entry {
        const void* receiver = nullptr;  // identity of an unchecked receiver or owner
        Ref<Object> target;              // a checked receiver or owner
        bool checked = false;
        Key key{};
        Handler fn;
        std::function<void(Object&, Args...)> member;  // a checked receiver's method
        bool removed = false;
    };

    template <class C>
    static Entry Checked(C* receiver, const Key& key) {
        Entry e;
        e.target = Ref<Object>(const_cast<Object*>(static_cast<const Object*>(receiver)));
        e.checked = true;
        e.key = key;
        return e;
    }
    template <class C>
    static Entry Unchecked(C* receiver, const Key& key, Handler fn) {
        Entry e;
        e.receiver = static_cast<const void*>(receiver);
        e.key = key;
        e.fn = std::move(fn);
        return e;
    }

    template <class C>
    static bool SameReceiver(const Entry& e, C* receiver) {
        if constexpr (!std::is_void_v<std::remove_const_t<C>> && std::is_base_of_v<Object, std::remove_const_t<C>>)
            return e.checked && e.target.Is(static_cast<const Object*>(receiver));
        else
            return !e.checked && e.receiver == static_cast<const void*>(receiver);
    }

    void Push(Entry e) { m_entries.push_back(std::move(e)); }
    template <class C>
    void Erase(C* receiver, const Key& key) {
        for (size_t i = m_entries.size(); i-- > 0;) {
            Entry& e = m_entries[i];
            if (!e.removed && e.key == key && SameReceiver(e, receiver)) {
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
    void CopyFrom(const Event& other) {
        for (const Entry& e : other.m_entries)
            if (!e.removed) m_entries.push_back(e);
    }

    std::vector<Entry> m_entries;
    int m_raising = 0;
    bool m_dirty = false;
};

}  // namespace engine
