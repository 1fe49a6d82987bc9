#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

// How the web-resource cache fetches a resource itself: one GET, its answer
// later on the main thread (never from inside fetch()).
class QMXWebCacheFetcher {
public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    struct Result {
        bool completed = false;  // a reply came, whatever its status
        int status = 0;
        QByteArray contentType;
        QByteArray body;
        QString error;  // why there is no reply
    };

    virtual ~QMXWebCacheFetcher() = default;
    virtual void fetch(const QUrl& url, const HeaderList& headers, std::function<void(Result)> done) = 0;

protected:
    QMXWebCacheFetcher() = default;
    QMXWebCacheFetcher(const QMXWebCacheFetcher&) = delete;
    QMXWebCacheFetcher& operator=(const QMXWebCacheFetcher&) = delete;
};
