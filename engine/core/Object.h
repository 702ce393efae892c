// Base of every shared Keel and game object: an intrusive reference count.
// A fresh object has count 0; the first Ref<T> that takes it makes it 1, and the
// last Ref<T> to let go deletes it. Game code never calls addReference/dropReference itself.
// The count is atomic so that a worker thread may hand a finished object (a decoded
// texture) to the main thread; everything else about objects is main-thread only.
#pragma once

#include <atomic>
#include <cassert>

namespace keel {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void addReference() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }

    void dropReference() const noexcept
    {
        const int before = refs_.fetch_sub(1, std::memory_order_acq_rel);
        assert(before > 0 && "dropReference() on an object nobody holds");
        if (before == 1) {
            delete this;
        }
    }

    int getReferenceCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int> refs_{0};
};

}  // namespace keel
