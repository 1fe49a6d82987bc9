#pragma once

#include "kit/ui/Subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {

// Observers that may subscribe or unsubscribe while being notified: each
// notification goes to a snapshot, skipping those that ended meanwhile.
template <class... Args>
class ObserverList {
public:
    using Fn = std::function<void(Args...)>;
    [[nodiscard]] std::unique_ptr<Subscription> add(Fn fn)
    {
        auto alive = std::make_shared<bool>(true);
        entries_.push_back(Entry{alive, std::make_shared<Fn>(std::move(fn))});
        return std::make_unique<Subscription>(alive);
    }
    void notify(Args... args)
    {
        prune();
        const auto snapshot = entries_;
        for (const auto& e : snapshot)
            if (*e.alive)
                (*e.fn)(args...);
    }
    std::size_t size()
    {
        prune();
        return entries_.size();
    }

private:
    struct Entry {
        std::shared_ptr<bool> alive;
        std::shared_ptr<Fn> fn;
    };
    void prune()
    {
        std::erase_if(entries_, [](const Entry& e) { return !*e.alive; });
    }
    std::vector<Entry> entries_;
};

}  // namespace kit::ui
