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

}  // namespace kit::ui
