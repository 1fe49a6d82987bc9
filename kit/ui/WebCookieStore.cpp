/*
 * Keeps one process-wide cookie store in a function static; installing another replaces it, and an
 * empty pointer leaves none.
 */
#include "kit/ui/WebCookieStore.h"

namespace kit::ui {

namespace {
std::shared_ptr<WebCookieStore>& current()
{
    static std::shared_ptr<WebCookieStore> store;
    return store;
}
}  // namespace

void WebCookieStore::install(std::shared_ptr<WebCookieStore> store) { current() = std::move(store); }

WebCookieStore* WebCookieStore::installed() { return current().get(); }

}  // namespace kit::ui
