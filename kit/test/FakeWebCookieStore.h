#pragma once

#include "kit/ui/WebCookieStore.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace kit::test {

// The web profile's cookies in memory: every hand-over recorded in order,
// and the cookies a page of some address would carry. Installed as the web
// profile's store for its lifetime (a fixture member); none after.
class FakeWebCookieStore final : public kit::ui::WebCookieStore {
public:
    struct Change {
        bool set = true;  // else deleted
        kit::ui::WebCookie cookie;
        QUrl origin;
    };

    FakeWebCookieStore();
    ~FakeWebCookieStore() override;
    FakeWebCookieStore(const FakeWebCookieStore&) = delete;
    FakeWebCookieStore& operator=(const FakeWebCookieStore&) = delete;

    void setCookie(const kit::ui::WebCookie& cookie, const QUrl& origin) override;
    void deleteCookie(const kit::ui::WebCookie& cookie, const QUrl& origin) override;

    const std::vector<Change>& changes() const { return changes_; }
    const std::vector<kit::ui::WebCookie>& cookies() const { return cookies_; }
    // The cookies a request for url would send (host, path, secure).
    std::vector<kit::ui::WebCookie> cookiesFor(const QUrl& url) const;

private:
    static kit::ui::WebCookie placed(const kit::ui::WebCookie& cookie, const QUrl& origin);

    std::vector<Change> changes_;
    std::vector<kit::ui::WebCookie> cookies_;
};

}  // namespace kit::test
