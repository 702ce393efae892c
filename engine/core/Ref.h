// Ref<T>: the owning handle of an Object. Copying adds a reference, destruction drops it.
// A raw T* never owns; hand one to a Ref to keep the object alive.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/Object.h"

namespace keel {

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}         // NOLINT(google-explicit-constructor): null converts freely
    Ref(T* object) noexcept : ptr_(object)  // NOLINT(google-explicit-constructor): raw → owning is the common case
    {
        if (ptr_ != nullptr) {
            ptr_->addReference();
        }
    }
    Ref(const Ref& other) noexcept : Ref(other.ptr_) {}
    Ref(Ref&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : Ref(other.get())  // NOLINT(google-explicit-constructor)
    {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& other) noexcept : ptr_(other.detach())  // NOLINT(google-explicit-constructor)
    {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& other) noexcept
    {
        if (this != &other) {
            Ref(other).swap(*this);
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    // A handle of a derived type: without these, assigning one would be ambiguous between the
    // converting constructor and the raw-pointer assignment.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref& operator=(const Ref<U>& other) noexcept
    {
        Ref(other).swap(*this);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref& operator=(Ref<U>&& other) noexcept
    {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    Ref& operator=(T* object) noexcept
    {
        Ref(object).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    void reset() noexcept
    {
        if (ptr_ != nullptr) {
            T* old = ptr_;
            ptr_ = nullptr;
            old->dropReference();
        }
    }
    void swap(Ref& other) noexcept { std::swap(ptr_, other.ptr_); }

    // Gives up ownership without releasing; used by converting moves.
    T* detach() noexcept
    {
        T* p = ptr_;
        ptr_ = nullptr;
        return p;
    }

    T* get() const noexcept { return ptr_; }
    T* operator->() const noexcept { return ptr_; }
    T& operator*() const noexcept { return *ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }
    // A named handle passes to non-owning APIs as a raw pointer. A temporary does not: the
    // object would die with it at the end of the statement, so `Node* n = Node::create();`
    // must not compile (keep the handle: `Ref<Node> n = Node::create();` or `auto n = ...`).
    operator T*() const& noexcept { return ptr_; }  // NOLINT(google-explicit-constructor)
    operator T*() const&& = delete;

private:
    T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept
{
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const Ref<T>& a, const Ref<U>& b) noexcept
{
    return a.get() != b.get();
}
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) noexcept
{
    return a.get() == nullptr;
}
template <class T>
bool operator!=(const Ref<T>& a, std::nullptr_t) noexcept
{
    return a.get() != nullptr;
}

template <class T, class U>
Ref<T> dynamicRefCast(const Ref<U>& r) noexcept
{
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

// Two-phase creation: construct, then init(args...); null when init fails (the half-made
// object is released). Classes expose `static Ref<X> create(...)` built on this.
template <class T, class... Args>
Ref<T> makeObject(Args&&... args)
{
    Ref<T> object(new T());
    if (!object->init(std::forward<Args>(args)...)) {
        return nullptr;
    }
    return object;
}

}  // namespace keel

template <class T>
struct std::hash<keel::Ref<T>> {
    size_t operator()(const keel::Ref<T>& r) const noexcept { return std::hash<T*>()(r.get()); }
};
