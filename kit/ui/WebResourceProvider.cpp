#include "kit/ui/WebResourceProvider.h"

#include <utility>

namespace kit::ui {

namespace {

// Never destroyed: a provider that is itself a process-lifetime object
// takes itself out from its destructor at exit, after function statics
// made later than it are gone.
kit::core::WeakPtr<WebResourceProvider>& slot()
{
    static auto* provider = new kit::core::WeakPtr<WebResourceProvider>();
    return *provider;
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
