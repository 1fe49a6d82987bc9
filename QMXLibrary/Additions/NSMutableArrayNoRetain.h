#pragma once

#include "kit/core/WeakPtr.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// A growable list that does not own its members: each is held weakly, and a
// member that died is skipped (and dropped at the next change).
template <class T>
class NSMutableArrayNoRetain {
public:
    static NSMutableArrayNoRetain arrayNoretain() { return NSMutableArrayNoRetain(); }

    void addObject(kit::core::WeakPtr<T> object)
    {
        compact();
        if (object)
            items_.push_back(std::move(object));
    }
    void removeObject(const T* object)
    {
        std::erase_if(items_, [object](const kit::core::WeakPtr<T>& w) { return !w || w.get() == object; });
    }
    void removeAllObjects() { items_.clear(); }
    bool containsObject(const T* object) const
    {
        return object && std::any_of(items_.begin(), items_.end(), [object](const auto& w) { return w.get() == object; });
    }
    // The living members, in the order they were added.
    std::vector<T*> objects() const
    {
        std::vector<T*> alive;
        for (const auto& w : items_)
            if (T* p = w.get())
                alive.push_back(p);
        return alive;
    }
    std::size_t count() const { return objects().size(); }

private:
    void compact()
    {
        std::erase_if(items_, [](const kit::core::WeakPtr<T>& w) { return !w; });
    }

    std::vector<kit::core::WeakPtr<T>> items_;
};
