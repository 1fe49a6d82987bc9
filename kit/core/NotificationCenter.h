#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace kit::core {

struct Notification {
    QString name;
    const void* object = nullptr;  // identity only; never dereferenced here
    QVariantMap userInfo;
};

// Names, object, user info. An observation lasts as long as its token: when
// the observer dies with its token, it is dropped and never called again
// (also when that happens during delivery).
class NotificationCenter {
public:
    class Observation;
    using Token = std::unique_ptr<Observation>;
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
    struct Entry;
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

class NotificationCenter::Observation {
public:
    ~Observation();
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;

private:
    friend class NotificationCenter;
    Observation(std::weak_ptr<Shared> shared, std::shared_ptr<Entry> entry);
    std::weak_ptr<Shared> shared_;
    std::shared_ptr<Entry> entry_;
};

}  // namespace kit::core
