#pragma once

#include "kit/ui/Lifetime.h"

#include <memory>

namespace kit::ui {

// A non-owning reference that answers nullptr once its target is gone.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target, const Lifetime& life) : ptr_(target), life_(target ? life.token() : std::weak_ptr<char>()) {}
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace kit::ui
