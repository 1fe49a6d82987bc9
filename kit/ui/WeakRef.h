#pragma once

#include <memory>

namespace kit::ui {

// Non-owning references that notice their target's death: the target keeps
// a Lifetime member; a WeakRef made from it answers nullptr once it is gone.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    std::weak_ptr<char> token() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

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
