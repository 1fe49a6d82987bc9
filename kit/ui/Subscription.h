#pragma once

#include <memory>

namespace kit::ui {

// Ends an observation when destroyed (also during a notification).
class Subscription {
public:
    explicit Subscription(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    ~Subscription()
    {
        if (alive_)
            *alive_ = false;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

private:
    std::shared_ptr<bool> alive_;
};

}  // namespace kit::ui
