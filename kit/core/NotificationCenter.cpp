#include "kit/core/NotificationCenter.h"

#include <algorithm>
#include <vector>

namespace kit::core {

struct NotificationCenter::Entry {
    QString name;
    const void* object;
    Handler handler;
    bool alive = true;
};

struct NotificationCenter::Shared {
    std::vector<std::shared_ptr<Entry>> entries;
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() : shared_(std::make_shared<Shared>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Token NotificationCenter::observe(const QString& name, const void* object, Handler handler)
{
    auto entry = std::make_shared<Entry>(Entry{name, object, std::move(handler)});
    shared_->entries.push_back(entry);
    return Token(new Observation(shared_, entry));
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    Notification n{name, object, userInfo};
    // Deliver to a snapshot: observers added during delivery wait for the next
    // post, observers removed during delivery are skipped.
    auto snapshot = shared_->entries;
    for (const auto& e : snapshot) {
        if (!e->alive || e->name != name)
            continue;
        if (e->object && e->object != object)
            continue;
        e->handler(n);
    }
}

std::size_t NotificationCenter::observerCount(const QString& name) const
{
    return static_cast<std::size_t>(std::count_if(shared_->entries.begin(), shared_->entries.end(),
                                                  [&](const auto& e) { return e->alive && e->name == name; }));
}

NotificationCenter::Observation::Observation(std::weak_ptr<Shared> shared, std::shared_ptr<Entry> entry)
    : shared_(std::move(shared)), entry_(std::move(entry))
{
}

NotificationCenter::Observation::~Observation()
{
    entry_->alive = false;
    if (auto shared = shared_.lock()) {
        auto& v = shared->entries;
        v.erase(std::remove(v.begin(), v.end(), entry_), v.end());
    }
}

}  // namespace kit::core
