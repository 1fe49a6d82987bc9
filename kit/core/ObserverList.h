#pragma once

#include "kit/core/Subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit::core {

// Observers (callables, or records such as a control's targets) that may
// subscribe or unsubscribe while being notified: each delivery goes to a
// snapshot, skipping those that ended meanwhile, and all of them once the
// list itself is gone. An observer lasts as long as its Subscription.
template <class Observer>
class ObserverList {
public:
    ObserverList() = default;
    ~ObserverList() { clear(); }
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    [[nodiscard]] Subscription add(Observer observer)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(observer), true});
        state_->entries.push_back(entry);
        return Subscription([state = std::weak_ptr<State>(state_), weak = std::weak_ptr<Entry>(entry)] {
            if (auto e = weak.lock()) {
                e->alive = false;
                if (auto s = state.lock())
                    std::erase(s->entries, e);
            }
        });
    }

    // Calls visit(observer) for each live one, in the order they were added.
    // The snapshot keeps each observer alive even when its subscription ends
    // inside the call.
    template <class Visit>
    void forEach(Visit&& visit)
    {
        const auto snapshot = state_->entries;
        for (const auto& e : snapshot)
            if (e->alive)
                visit(static_cast<const Observer&>(e->observer));
    }
    // For callable observers (the arguments are passed as lvalues to each).
    template <class... Args>
    void notify(Args&&... args)
    {
        forEach([&](const Observer& o) { o(args...); });
    }

    std::size_t size() const { return state_->entries.size(); }
    template <class Pred>
    std::size_t countIf(Pred pred) const
    {
        std::size_t n = 0;
        for (const auto& e : state_->entries)
            n += pred(static_cast<const Observer&>(e->observer)) ? 1 : 0;
        return n;
    }
    // Ends every observation; their handles become inert.
    void clear()
    {
        for (const auto& e : state_->entries)
            e->alive = false;
        state_->entries.clear();
    }

private:
    struct Entry {
        Observer observer;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kit::core
