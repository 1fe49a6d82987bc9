#include "kit/core/NotificationCenter.h"

namespace kit::core {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Token NotificationCenter::observe(const QString& name, const void* object, Handler handler)
{
    return observers_[name].add([object, handler = std::move(handler)](const Notification& n) {
        if (!object || object == n.object)
            handler(n);
    });
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    auto it = observers_.find(name);
    if (it == observers_.end())
        return;
    // The list delivers to a snapshot: observers added during delivery wait
    // for the next post, observers removed during delivery are skipped.
    it->second.notify(Notification{name, object, userInfo});
}

std::size_t NotificationCenter::observerCount(const QString& name) const
{
    auto it = observers_.find(name);
    return it == observers_.end() ? 0 : it->second.size();
}

}  // namespace kit::core
