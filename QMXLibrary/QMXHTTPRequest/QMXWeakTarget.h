#pragma once

#include <memory>

// Base of objects that others refer to without owning them (delegates,
// listeners): a holder keeps weakTarget() and skips the object once it is gone.
class QMXWeakTarget {
public:
    QMXWeakTarget() = default;
    // A copy is another object: it gets its own token.
    QMXWeakTarget(const QMXWeakTarget&) : token_(std::make_shared<char>(0)) {}
    QMXWeakTarget& operator=(const QMXWeakTarget&) { return *this; }
    virtual ~QMXWeakTarget() = default;

    std::weak_ptr<const void> weakTarget() const { return token_; }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

// A non-owning reference to a QMXWeakTarget-derived object.
template <typename T>
class QMXWeakRef {
public:
    QMXWeakRef() = default;
    QMXWeakRef(T* target) : target_(target), token_(target ? target->weakTarget() : std::weak_ptr<const void>()) {}
    // nullptr once the target has been destroyed.
    T* get() const { return token_.expired() ? nullptr : target_; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const void> token_;
};
