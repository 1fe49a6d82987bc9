#pragma once

#include "kit/ui/WebCookieStore.h"

namespace kit::host {

// The cookies of Chromium's default profile, which every ChromiumEngine page
// uses. Changes are applied by Chromium in the order given.
class ChromiumCookieStore final : public kit::ui::WebCookieStore {
public:
    void setCookie(const kit::ui::WebCookie& cookie, const QUrl& origin) override;
    void deleteCookie(const kit::ui::WebCookie& cookie, const QUrl& origin) override;
    // The default profile is made on first use, and making it starts
    // Chromium's context (some 70 ms on the main thread).
    void prepare() override;
};

}  // namespace kit::host
