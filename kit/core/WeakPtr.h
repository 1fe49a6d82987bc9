#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

namespace kit::core {

template <class T>
class WeakPtrFactory;

// A pointer that does not own its target and answers nullptr once the target
// is gone (or its factory invalidated it). Callbacks that may outlive their
// object hold one and check it before each use. The UI thread only.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(std::nullptr_t) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    WeakPtr(const WeakPtr<U>& other) : ptr_(other.ptr_), flag_(other.flag_)
    {
    }

    T* get() const { return flag_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset()
    {
        ptr_ = nullptr;
        flag_.reset();
    }

    // Answers a pointer to a subclass, or one that is never set when the
    // target is not of that class (the same test as dynamic_cast).
    template <class U>
    WeakPtr<U> dynamicCast() const
    {
        WeakPtr<U> out;
        if (U* p = dynamic_cast<U*>(get())) {
            out.ptr_ = p;
            out.flag_ = flag_;
        }
        return out;
    }

private:
    template <class>
    friend class WeakPtr;
    friend class WeakPtrFactory<T>;
    WeakPtr(T* ptr, std::weak_ptr<const void> flag) : ptr_(ptr), flag_(std::move(flag)) {}

    T* ptr_ = nullptr;
    std::weak_ptr<const void> flag_;
};

// Hands out weak pointers to its owner. The owner keeps it as its last data
// member, so that its weak pointers die before any other member does:
//
//     class Screen {
//     public:
//         kit::core::WeakPtr<Screen> weakPtr() { return weakFactory_.getWeakPtr(); }
//     private:
//         ...
//         kit::core::WeakPtrFactory<Screen> weakFactory_{this};
//     };
//
// Not copied: a copy of the owner is another object with no weak pointers yet.
template <class T>
class WeakPtrFactory {
public:
    explicit WeakPtrFactory(T* owner) : owner_(owner) {}
    WeakPtrFactory(const WeakPtrFactory&) = delete;
    WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

    WeakPtr<T> getWeakPtr()
    {
        if (!flag_)
            flag_ = std::make_shared<Flag>();  // made on first use: most objects never hand one out
        return WeakPtr<T>(owner_, flag_);
    }
    // Every weak pointer handed out so far answers nullptr from now on;
    // later ones work again.
    void invalidateWeakPtrs() { flag_.reset(); }

private:
    struct Flag {};

    T* owner_;
    std::shared_ptr<Flag> flag_;
};

}  // namespace kit::core
