#pragma once

#include "kit/core/ObserverList.h"
#include "kit/core/Subscription.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>

namespace kit::core {

struct Notification {
    QString name;
    const void* object = nullptr;  // identity only; never dereferenced here
    QVariantMap userInfo;
};

// Names, object, user info. An observation lasts as long as its token (the
// project's one subscription handle): when the observer dies with its
// token, it is dropped and never called again (also when that happens during
// delivery).
class NotificationCenter {
public:
    using Token = Subscription;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // object == nullptr observes the name whatever the sender.
    [[nodiscard]] Token observe(const QString& name, const void* object, Handler handler);
    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = {});
    std::size_t observerCount(const QString& name) const;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    // One list a name, in the order of observation.
    std::map<QString, ObserverList<Handler>> observers_;
};

}  // namespace kit::core
