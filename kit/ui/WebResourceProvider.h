#pragma once

#include "kit/core/WeakPtr.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

namespace kit::ui {

// What a web page's engine asks before one of the page's sub-resources (a
// script, a style sheet, an image, a font) goes to the network: whether the
// installed provider answers it itself, and then for the answer. The engine
// asks on the main thread; the answer may come later, also on the main
// thread, at most once. A request the provider does not take goes to the
// network as usual.
class WebResourceProvider {
public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QUrl url;
        QByteArray method = "GET";
        HeaderList headers;
    };
    struct Reply {
        bool ok = false;
        QByteArray contentType;
        QByteArray body;
        QString error;  // why the load failed, when not ok

        static Reply success(QByteArray body, QByteArray contentType);
        static Reply failure(QString error);
    };
    using Done = std::function<void(Reply)>;

    virtual ~WebResourceProvider() = default;

    virtual bool takesRequest(const Request& request) = 0;
    virtual void answerRequest(const Request& request, Done done) = 0;

    // The provider engines ask; none when nothing is installed (or it died).
    static WebResourceProvider* installed();
    // Not owned; an empty pointer uninstalls.
    static void install(kit::core::WeakPtr<WebResourceProvider> provider);
    // Runs each time a provider is installed: the host starts routing the
    // engine's requests only once someone can answer them.
    static void setInstallObserver(std::function<void()> observer);

protected:
    WebResourceProvider() = default;
    WebResourceProvider(const WebResourceProvider&) = delete;
    WebResourceProvider& operator=(const WebResourceProvider&) = delete;
};

}  // namespace kit::ui
