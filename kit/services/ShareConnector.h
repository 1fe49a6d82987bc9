#pragma once

#include <QString>

#include <memory>

namespace kit::services {

// One outside application that content can be shared to (a messenger, a
// social network), found by its platform name. On a desktop none is present:
// every platform without an installed connector reports itself not installed.
class ShareConnector {
public:
    struct Content {
        QString text;
        QString title;
        QString url;
        QString description;
    };

    virtual ~ShareConnector() = default;
    virtual bool isInstalled() const = 0;
    // Whether the installed version understands our requests.
    virtual bool isSupported() const = 0;
    // Hands the content over (scene: the platform's target, e.g. a timeline);
    // false when it could not be handed over.
    virtual bool send(const Content& content, int scene) = 0;
    // Why the last send failed, in the platform's words; "" when unknown.
    virtual QString lastError() const { return {}; }

    static ShareConnector& shared(const QString& platform);
    // A null connector removes the platform's one.
    static void setShared(const QString& platform, std::unique_ptr<ShareConnector> connector);
};

}  // namespace kit::services
