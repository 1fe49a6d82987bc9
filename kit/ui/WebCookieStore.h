#pragma once

#include "kit/ui/WebCookie.h"

#include <QUrl>

#include <memory>

namespace kit::ui {

// The cookies of the web pages' profile. Pages keep a cookie store apart
// from the program's own HTTP session, so a session made natively is handed
// over here. The host installs Chromium's; without one nothing is kept.
class WebCookieStore {
public:
    virtual ~WebCookieStore() = default;
    // As if `origin` had set the cookie.
    virtual void setCookie(const WebCookie& cookie, const QUrl& origin) = 0;
    // Removes the cookie of that name, domain and path.
    virtual void deleteCookie(const WebCookie& cookie, const QUrl& origin) = 0;
    // Makes the store ready ahead of its first use, which may start the
    // whole web engine; nothing when it needs no starting.
    virtual void prepare() {}

    static void install(std::shared_ptr<WebCookieStore> store);
    // None until one is installed.
    static WebCookieStore* installed();
};

}  // namespace kit::ui
