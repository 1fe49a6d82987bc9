#pragma once

#include "QMXMobileBank/Share/Model/QMXWebCacheFetcher.h"

#include "kit/core/WeakPtr.h"
#include "kit/ui/WebResourceProvider.h"

#include <QByteArray>
#include <QString>

class QMXWebCacheModel;

// The cache as the page engine's resource provider. It takes a page's GET
// request for an https resource of the configured server when it can answer
// it: from memory, from a valid cache file, by the redirect (fetched again
// with "redirect: 100", deciphered when the rule says so), or, while the
// cache stores what the rule accepts, by fetching it itself and keeping a
// copy. Anything else goes to the network untouched. A taken request that
// cannot be answered fails, so that the page's load of it ends.
class QMXURLProtocol final : public kit::ui::WebResourceProvider {
public:
    explicit QMXURLProtocol(QMXWebCacheModel& model);

    // Whether the shared model's protocol takes the request.
    static bool canInitWithRequest(const Request& request);
    static Request canonicalRequestForRequest(const Request& request) { return request; }

    bool takesRequest(const Request& request) override;
    void answerRequest(const Request& request, Done done) override { startLoading(request, std::move(done)); }

    void startLoading(const Request& request, Done done);
    void stopLoading() {}

    // Only GET, https, the configured server's host and port.
    bool isEligible(const Request& request) const;
    // A resource's content type: the server's when it gave one for these
    // bytes, else the one its file name's extension names.
    static QByteArray contentTypeFor(const QString& url, const QByteArray& served = {});

    kit::core::WeakPtr<kit::ui::WebResourceProvider> weak() { return weakFactory_.getWeakPtr(); }

private:
    void fetchRedirected(const Request& request, const QString& name, const QString& target, bool decipher, Done done);
    void fetchForCache(const Request& request, const QString& name, Done done);
    static void loadSuccessWithData(const QByteArray& data, const QByteArray& contentType, const Done& done);
    static void loadFailWithError(const QString& error, const Done& done);

    QMXWebCacheModel& model_;
    kit::core::WeakPtrFactory<QMXURLProtocol> weakFactory_{this};
};
