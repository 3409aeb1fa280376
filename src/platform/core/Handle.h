#pragma once
// A weak reference to a scene object or component. It tests false once the target is
// destroyed ("destroyed equals null"), so code may keep it across frames; raw pointers
// must not be kept past the current frame.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace vantor {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target) ref_ = static_cast<const Object*>(target)->weak_from_this();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const std::shared_ptr<U>& target) : Handle(static_cast<T*>(target.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ref_(other.ref_), ptr_(other.ptr_) {}

    // The target while it is alive, else nullptr.
    T* get() const {
        if (!ptr_ || ref_.expired() || static_cast<const Object*>(ptr_)->IsDestroyed()) return nullptr;
        return ptr_;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // Identity of the referenced object, whether alive or not (for list bookkeeping only).
    const T* identity() const { return ptr_; }

    template <class U>
    bool operator==(const Handle<U>& o) const {
        return static_cast<const void*>(identity()) == static_cast<const void*>(o.identity());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // The same reference seen as another type when the target is one; empty otherwise.
    template <class U>
    Handle<U> As() const {
        Handle<U> h;
        if (!get()) return h;  // never cast a freed object
        if (auto* p = dynamic_cast<U*>(ptr_)) {
            h.ref_ = ref_;
            h.ptr_ = p;
        }
        return h;
    }

private:
    template <class U>
    friend class Handle;
    std::weak_ptr<const Object> ref_;
    T* ptr_ = nullptr;
};

}  // namespace vantor
