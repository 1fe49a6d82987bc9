#pragma once

#include "kit/ui/WebCookieStore.h"

namespace kit::host {

// The cookies of Chromium's default profile, which every ChromiumEngine page
// uses. Changes are applied by Chromium in the order given.
class ChromiumCookieStore final : public kit::ui::WebCookieStore {
public:
    void setCookie(const kit::ui::WebCookie& cookie, const QUrl& origin) override;
    void deleteCookie(const kit::ui::WebCookie& cookie, const QUrl& origin) override;
};

}  // namespace kit::host
