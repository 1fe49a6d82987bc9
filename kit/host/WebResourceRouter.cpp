/*
 * A taken request passes through here twice. The interceptor sees the page's https request first,
 * asks the provider by address and method alone, and redirects it to the custom scheme. The scheme
 * handler then receives it as a job, turns the address back into https and passes it to the
 * provider with its headers. Both passes look the provider up afresh. registerScheme() has to come
 * first, then install() or installWhenProvided().
 */
#include "kit/host/WebResourceRouter.h"

#include "kit/ui/WebResourceProvider.h"

#include <QBuffer>
#include <QMap>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace kit::host {

using kit::ui::WebResourceProvider;

namespace {

const QString kHttps = QStringLiteral("https");

// What a page loads into itself; documents, frames, workers and the page's
// own requests (XHR, fetch) keep going to the network.
bool isSubResource(QWebEngineUrlRequestInfo::ResourceType type)
{
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        return true;
    default:
        return false;
    }
}

}  // namespace

class WebResourceRouter::Interceptor final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        // A redirected request no longer has the https scheme, so it is not taken a second time.
        if (url.scheme() != kHttps || info.requestMethod() != "GET" || !isSubResource(info.resourceType()))
            return;
        WebResourceProvider* provider = WebResourceProvider::installed();
        if (!provider)
            return;
        WebResourceProvider::Request request;
        request.url = url;
        request.method = info.requestMethod();
        if (provider->takesRequest(request))
            info.redirect(routed(url));
    }
};

class WebResourceRouter::SchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = original(job->requestUrl());
        WebResourceProvider* provider = WebResourceProvider::installed();
        // The provider can be gone since the redirect, and an address that original() refuses
        // comes back empty. Failing the job ends it, where a plain return would leave the page
        // waiting.
        if (url.isEmpty() || job->requestMethod() != "GET" || !provider) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        WebResourceProvider::Request request;
        request.url = url;
        request.method = job->requestMethod();
        const auto headers = job->requestHeaders();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            request.headers.append({it.key(), it.value()});
        // The page may go (and its job with it) before the answer comes.
        QPointer<QWebEngineUrlRequestJob> alive(job);
        provider->answerRequest(request, [alive](WebResourceProvider::Reply reply) {
            if (!alive)
                return;
            if (!reply.ok) {
                alive->fail(QWebEngineUrlRequestJob::RequestFailed);
                return;
            }
            // Chromium reads the body after this callback returns, so it lives on the heap; as a
            // child of the job it is deleted together with it.
            auto* body = new QBuffer(alive);
            body->setData(reply.body);
            body->open(QIODevice::ReadOnly);
            alive->reply(reply.contentType.isEmpty() ? QByteArray("application/octet-stream") : reply.contentType, body);
        });
    }
};

QByteArray WebResourceRouter::schemeName()
{
    return QByteArrayLiteral("kitres");
}

void WebResourceRouter::registerScheme()
{
    // The initializer of a local static runs once, so later calls skip it.
    static const bool registered = [] {
        QWebEngineUrlScheme scheme(schemeName());
        // This syntax keeps host and port in the address and needs a default port; with that of
        // https, an address without a port means the same in both schemes.
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
        scheme.setDefaultPort(443);
        // Without the secure flag an https page could block the resource as mixed content; the
        // CORS flag lets cross-origin loads such as fonts through.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    (void)registered;
}

void WebResourceRouter::install()
{
    static const bool installed = [] {
        QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
        // Both live as long as the profile they serve.
        profile->setUrlRequestInterceptor(new Interceptor(profile));
        profile->installUrlSchemeHandler(schemeName(), new SchemeHandler(profile));
        return true;
    }();
    (void)installed;
}

void WebResourceRouter::installWhenProvided()
{
    // Observer first, then the check; should both lead to install(), the second call does nothing.
    WebResourceProvider::setInstallObserver([] { install(); });
    if (WebResourceProvider::installed())
        install();
}

QUrl WebResourceRouter::routed(const QUrl& https)
{
    if (https.scheme() != kHttps || https.host().isEmpty())
        return QUrl();
    // Port, path and query stay as they are, so original() can restore the address.
    QUrl out = https;
    out.setScheme(QString::fromLatin1(schemeName()));
    return out;
}

QUrl WebResourceRouter::original(const QUrl& routed)
{
    if (routed.scheme() != QString::fromLatin1(schemeName()) || routed.host().isEmpty())
        return QUrl();
    QUrl out = routed;
    out.setScheme(kHttps);
    return out;
}

}  // namespace kit::host
