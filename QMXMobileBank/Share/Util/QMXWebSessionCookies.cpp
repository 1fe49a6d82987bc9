/*
 * Copies the native session's cookies for the server base into the web pages' store, and later
 * deletes exactly those copies. A process-wide list filled by handOver and emptied by withdraw
 * links the two steps.
 */
#include "QMXMobileBank/Share/Util/QMXWebSessionCookies.h"

#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/net/NetworkSession.h"
#include "kit/ui/WebCookieStore.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <vector>

namespace {

struct HandedOver {
    kit::ui::WebCookie cookie;
    // Kept with the cookie so that the deletion names the same origin as the copy did, whatever
    // serverBase returns by then.
    QUrl origin;
};

std::vector<HandedOver>& handedOver()
{
    static std::vector<HandedOver> cookies;
    return cookies;
}

kit::ui::WebCookie toWeb(const QNetworkCookie& n)
{
    kit::ui::WebCookie c;
    c.name = n.name();
    c.value = n.value();
    c.domain = n.domain();
    c.path = n.path().isEmpty() ? QStringLiteral("/") : n.path();
    c.secure = n.isSecure();
    c.httpOnly = n.isHttpOnly();
    // A session cookie has no expiry date, so the field stays at its default.
    if (!n.isSessionCookie())
        c.expires = n.expirationDate();
    return c;
}

}  // namespace

QUrl QMXWebSessionCookies::serverBase()
{
    return QUrl(QMXShareUtil::getServerURL(QStringLiteral("")));
}

void QMXWebSessionCookies::handOver()
{
    // A new session replaces whatever an earlier one left.
    withdraw();
    auto* store = kit::ui::WebCookieStore::installed();
    const QUrl origin = serverBase();
    if (!store || !origin.isValid())
        return;
    for (const QNetworkCookie& n : kit::net::NetworkSession::shared().cookieJar().cookiesForUrl(origin)) {
        const kit::ui::WebCookie c = toWeb(n);
        store->setCookie(c, origin);
        handedOver().push_back({c, origin});
    }
}

void QMXWebSessionCookies::prepare()
{
    if (auto* store = kit::ui::WebCookieStore::installed())
        store->prepare();
}

void QMXWebSessionCookies::withdraw()
{
    auto* store = kit::ui::WebCookieStore::installed();
    std::vector<HandedOver> taken;
    // The swap empties the shared list before anything is deleted, so a second withdraw finds
    // nothing to do.
    taken.swap(handedOver());
    if (!store)
        return;
    for (const HandedOver& h : taken)
        store->deleteCookie(h.cookie, h.origin);
}
