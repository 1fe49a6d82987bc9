/*
 * Keeps cookies in memory and answers which of them fit an address. Setting and deleting both log
 * the call as it was made, then fill in the missing domain and path from the origin, so that both
 * look for the same stored entry. The store installs itself on construction and withdraws on
 * destruction.
 */
#include "kit/test/FakeWebCookieStore.h"

#include <algorithm>

namespace kit::test {

namespace {
// The test owns the store; the installed pointer must not free it.
std::shared_ptr<kit::ui::WebCookieStore> unowned(kit::ui::WebCookieStore* s)
{
    return std::shared_ptr<kit::ui::WebCookieStore>(s, [](kit::ui::WebCookieStore*) {});
}

// Identity of a cookie: value and the secure flag are left out, so a new value replaces the old
// one.
bool sameSlot(const kit::ui::WebCookie& a, const kit::ui::WebCookie& b)
{
    return a.name == b.name && a.domain == b.domain && a.path == b.path;
}
}  // namespace

FakeWebCookieStore::FakeWebCookieStore()
{
    kit::ui::WebCookieStore::install(unowned(this));
}

FakeWebCookieStore::~FakeWebCookieStore()
{
    // Leaves the slot alone if another store has been installed since.
    if (kit::ui::WebCookieStore::installed() == this)
        kit::ui::WebCookieStore::install(nullptr);
}

kit::ui::WebCookie FakeWebCookieStore::placed(const kit::ui::WebCookie& cookie, const QUrl& origin)
{
    kit::ui::WebCookie c = cookie;
    if (c.domain.isEmpty())
        c.domain = origin.host();
    if (c.path.isEmpty())
        c.path = QStringLiteral("/");
    return c;
}

void FakeWebCookieStore::setCookie(const kit::ui::WebCookie& cookie, const QUrl& origin)
{
    changes_.push_back({true, cookie, origin});
    const kit::ui::WebCookie c = placed(cookie, origin);
    // Removes the old entry before appending, so each slot holds at most one cookie and a replaced
    // one moves to the end.
    std::erase_if(cookies_, [&](const kit::ui::WebCookie& o) { return sameSlot(o, c); });
    cookies_.push_back(c);
}

void FakeWebCookieStore::deleteCookie(const kit::ui::WebCookie& cookie, const QUrl& origin)
{
    changes_.push_back({false, cookie, origin});
    const kit::ui::WebCookie c = placed(cookie, origin);
    std::erase_if(cookies_, [&](const kit::ui::WebCookie& o) { return sameSlot(o, c); });
}

std::vector<kit::ui::WebCookie> FakeWebCookieStore::cookiesFor(const QUrl& url) const
{
    std::vector<kit::ui::WebCookie> out;
    const QString host = url.host();
    const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    for (const auto& c : cookies_) {
        const QString domain = c.domain.startsWith(u'.') ? c.domain.mid(1) : c.domain;
        // The dot keeps the match on label borders: domain "a.test" fits "x.a.test" but not
        // "ba.test".
        const bool hostMatches = host == domain || host.endsWith(u'.' + domain);
        // The added slash does the same for paths: "/app" fits "/app" and "/app/x" but not
        // "/apple".
        const bool pathMatches = path == c.path || path.startsWith(c.path.endsWith(u'/') ? c.path : c.path + u'/');
        if (hostMatches && pathMatches && (!c.secure || url.scheme() == QLatin1String("https")))
            out.push_back(c);
    }
    return out;
}

}  // namespace kit::test
