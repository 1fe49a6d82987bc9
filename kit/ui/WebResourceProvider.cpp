#include "kit/ui/WebResourceProvider.h"

#include <utility>

namespace kit::ui {

namespace {

kit::core::WeakPtr<WebResourceProvider>& slot()
{
    static kit::core::WeakPtr<WebResourceProvider> provider;
    return provider;
}

std::function<void()>& observer()
{
    static std::function<void()> fn;
    return fn;
}

}  // namespace

WebResourceProvider::Reply WebResourceProvider::Reply::success(QByteArray body, QByteArray contentType)
{
    Reply r;
    r.ok = true;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

WebResourceProvider::Reply WebResourceProvider::Reply::failure(QString error)
{
    Reply r;
    r.error = std::move(error);
    return r;
}

WebResourceProvider* WebResourceProvider::installed()
{
    return slot().get();
}

void WebResourceProvider::install(kit::core::WeakPtr<WebResourceProvider> provider)
{
    slot() = std::move(provider);
    if (slot().get() && observer())
        observer()();
}

void WebResourceProvider::setInstallObserver(std::function<void()> fn)
{
    observer() = std::move(fn);
}

}  // namespace kit::ui
