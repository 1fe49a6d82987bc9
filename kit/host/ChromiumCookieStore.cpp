/*
 * Passes cookie changes to the default web engine profile, after converting each cookie to Qt's
 * network type.
 */
#include "kit/host/ChromiumCookieStore.h"

#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace kit::host {

namespace {
QNetworkCookie toNetwork(const kit::ui::WebCookie& c)
{
    QNetworkCookie n(c.name, c.value);
    n.setDomain(c.domain);
    n.setPath(c.path);
    n.setSecure(c.secure);
    n.setHttpOnly(c.httpOnly);
    // Without an expiry date the cookie stays a session cookie.
    if (c.expires)
        n.setExpirationDate(*c.expires);
    return n;
}
}  // namespace

void ChromiumCookieStore::setCookie(const kit::ui::WebCookie& cookie, const QUrl& origin)
{
    QWebEngineProfile::defaultProfile()->cookieStore()->setCookie(toNetwork(cookie), origin);
}

void ChromiumCookieStore::prepare()
{
    // The returned store is not needed: asking for it makes the profile, so a later cookie call
    // does not bear that cost.
    QWebEngineProfile::defaultProfile()->cookieStore();
}

void ChromiumCookieStore::deleteCookie(const kit::ui::WebCookie& cookie, const QUrl& origin)
{
    QWebEngineProfile::defaultProfile()->cookieStore()->deleteCookie(toNetwork(cookie), origin);
}

}  // namespace kit::host
