/*
 * Decides whether a page's request is answered here and then answers it. takesRequest checks
 * memory, the cache file, the cache's own fetch and the redirect rule; startLoading goes through
 * these sources again when the answer is due, because memory, files or switches may have changed
 * in between. Replies to fetches come back through a weak pointer, and good ones are put in memory
 * under the name of the requested URL. Each path through startLoading leads to done, with data or
 * with an error.
 */
#include "QMXMobileBank/Share/Model/QMXURLProtocol.h"

#include "QMXMobileBank/Share/Model/QMXURLCache.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"

#include "QMXLibrary/Additions/NSDataQMXLibrary.h"
#include "QMXLibrary/Obj/QMXProcessStringModel.h"

#include <QMimeDatabase>

namespace {

const QByteArray kRedirectHeader = "redirect";
const QByteArray kRedirectValue = "100";

// The value has to read as the number 100 after trimming; other text parses to 0 and does not
// match. A request already carrying the header is not redirected again.
bool carriesRefetchHeader(const kit::ui::WebResourceProvider::Request& request)
{
    for (const auto& header : request.headers)
        if (header.first.compare(kRedirectHeader, Qt::CaseInsensitive) == 0 && header.second.trimmed().toLongLong() == 100)
            return true;
    return false;
}

}  // namespace

QMXURLProtocol::QMXURLProtocol(QMXWebCacheModel& model) : model_(model) {}

bool QMXURLProtocol::canInitWithRequest(const Request& request)
{
    return QMXWebCacheModel::sharedModel().urlProtocol().takesRequest(request);
}

bool QMXURLProtocol::isEligible(const Request& request) const
{
    const QUrl base = model_.serverBase();
    const QUrl& url = request.url;
    return request.method == "GET" && url.scheme() == QLatin1String("https") && base.scheme() == QLatin1String("https")
        && !url.host().isEmpty() && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && url.port(443) == base.port(443);
}

QByteArray QMXURLProtocol::contentTypeFor(const QString& url, const QByteArray& served)
{
    if (!served.isEmpty())
        return served;
    const QString file = QUrl(url).fileName();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    return type.isValid() ? type.name().toUtf8() : QByteArray("application/octet-stream");
}

bool QMXURLProtocol::takesRequest(const Request& request)
{
    const QString url = request.url.toString(QUrl::FullyEncoded);
    bool taken = false;
    if (isEligible(request)) {
        const QString name = QMXWebCacheModel::fileNameWithURL(url);
        const auto& rule = model_.cacheFunction();
        // Without a rule nothing is cacheable. A positive decision accepts the URL, and exactly 2
        // also means that its file is kept enciphered.
        const qint64 decision = rule ? rule(url) : 0;
        if (decision > 0 && model_.isUseCache()) {
            taken = model_.memoryCached(name).has_value();
            if (model_.cacheType() >= 1 && !taken) {
                const std::optional<QByteArray> bytes = model_.checkFile(name, decision == 2);
                model_.writeLine(QStringLiteral("读取缓存:%1").arg(QMXWebCacheModel::loggedURL(url)));
                if (bytes) {
                    // Loaded now so that startLoading can answer from memory without reading and
                    // checking the file a second time.
                    model_.putInMemory(name, {*bytes, contentTypeFor(url)});
                    taken = true;
                }
            }
            // Stored copies come from the cache's own fetch: the engine
            // shows no reply of its own network loads to anyone.
            if (!taken && model_.cacheType() >= 2 && model_.urlCache())
                taken = true;
        }
        // The rule runs here only to learn whether it would redirect; the target is checked in
        // fetchRedirected, so a taken request can still fail there.
        if (!taken && model_.isUseRedirect() && model_.redirectFunction() && !carriesRefetchHeader(request))
            taken = model_.redirectFunction()(url).has_value();
    }
    // Requests left to the engine are counted here and fetched ones where the fetch starts; an
    // answer from memory or file is not counted as sent.
    if (!taken) {
        model_.requestStat().addCount();
        model_.writeLine(QStringLiteral("发送:%1").arg(QMXWebCacheModel::loggedURL(url)));
    }
    return taken;
}

void QMXURLProtocol::startLoading(const Request& request, Done done)
{
    if (!isEligible(request)) {
        loadFailWithError(QStringLiteral("not a resource of the configured server"), done);
        return;
    }
    const QString url = request.url.toString(QUrl::FullyEncoded);
    const QString name = QMXWebCacheModel::fileNameWithURL(url);
    // Memory is asked before any rule or switch, so a copy put there earlier answers even when the
    // cache has since been turned off.
    if (const auto cached = model_.memoryCached(name)) {
        loadSuccessWithData(cached->bytes, cached->contentType, done);
        return;
    }
    const auto& rule = model_.cacheFunction();
    const qint64 decision = rule ? rule(url) : 0;
    const bool cacheable = model_.isUseCache() && decision > 0;
    // Repeats the file check because the copy takesRequest loaded may have been evicted, or was
    // too large for memory.
    if (cacheable && model_.cacheType() >= 1) {
        if (const auto bytes = model_.checkFile(name, decision == 2)) {
            const QByteArray type = contentTypeFor(url);
            model_.putInMemory(name, {*bytes, type});
            loadSuccessWithData(*bytes, type, done);
            return;
        }
    }
    // The redirect comes before the plain fetch, since a URL that both rules accept would
    // otherwise be cached with its undeciphered bytes.
    if (model_.isUseRedirect() && model_.redirectFunction() && !carriesRefetchHeader(request)) {
        if (const auto redirect = model_.redirectFunction()(url)) {
            fetchRedirected(request, name, redirect->url, redirect->decipher, std::move(done));
            return;
        }
    }
    if (cacheable && model_.cacheType() >= 2 && model_.urlCache()) {
        fetchForCache(request, name, std::move(done));
        return;
    }
    loadFailWithError(QStringLiteral("neither cached nor redirected"), done);
}

void QMXURLProtocol::fetchRedirected(const Request& request, const QString& name, const QString& target, bool decipher,
                                     Done done)
{
    const QUrl targetUrl(target);
    // The redirect fetches from the configured server only.
    Request asked = request;
    // Only the URL is swapped, so the target passes the same method, host and port test as the
    // page's request.
    asked.url = targetUrl;
    if (!isEligible(asked)) {
        loadFailWithError(QStringLiteral("redirect leaves the configured server"), done);
        return;
    }
    model_.requestStat().addCount();
    model_.writeLine(QStringLiteral("发送:%1").arg(QMXWebCacheModel::loggedURL(target)));
    const QString url = request.url.toString(QUrl::FullyEncoded);
    auto self = weakFactory_.getWeakPtr();
    model_.fetcher().fetch(targetUrl, {{kRedirectHeader, kRedirectValue}},
                           [self, url, name, decipher, done = std::move(done)](QMXWebCacheFetcher::Result result) {
        QMXURLProtocol* p = self.get();
        if (!p) {
            loadFailWithError(QStringLiteral("the cache is gone"), done);
            return;
        }
        if (!result.completed || result.status != 200) {
            loadFailWithError(result.completed ? QStringLiteral("HTTP %1").arg(result.status) : result.error, done);
            return;
        }
        QByteArray plain = result.body;
        QByteArray type = contentTypeFor(url, result.contentType);
        if (decipher) {
            // The body is Base64 text around the cipher. Text that does not decode, or decodes to
            // nothing, ends like a failed decryption.
            const auto cipher = NSDataQMXLibrary::dataWithBase64EncodedString(QString::fromLatin1(result.body));
            const auto opened = cipher && !cipher->isEmpty()
                                  ? QMXProcessStringModel::Triple256AES(*cipher, QMXCryptOperation::Decrypt,
                                                                        QMXWebCacheModel::redirectKey(), QString())
                                  : std::nullopt;
            // Bytes that do not decipher are nobody's resource: nothing is kept.
            if (!opened) {
                loadFailWithError(QStringLiteral("the resource does not decipher"), done);
                return;
            }
            plain = *opened;
            // The served type described the enciphered text, so the type comes from the requested
            // file's extension instead.
            type = contentTypeFor(url);
        }
        // Kept under the requested URL, not the target, because that is the name the next lookup
        // computes. storeCachedData still applies the cache type and rule, so perhaps only the
        // memory copy remains.
        p->model_.putInMemory(name, {plain, type});
        p->model_.storeCachedData(plain, url);
        loadSuccessWithData(plain, type, done);
    });
}

void QMXURLProtocol::fetchForCache(const Request& request, const QString& name, Done done)
{
    const QString url = request.url.toString(QUrl::FullyEncoded);
    model_.requestStat().addCount();
    model_.writeLine(QStringLiteral("发送:%1").arg(QMXWebCacheModel::loggedURL(url)));
    auto self = weakFactory_.getWeakPtr();
    model_.fetcher().fetch(request.url, {}, [self, url, name, done = std::move(done)](QMXWebCacheFetcher::Result result) {
        QMXURLProtocol* p = self.get();
        if (!p) {
            loadFailWithError(QStringLiteral("the cache is gone"), done);
            return;
        }
        // Looked up again because stopWebCache may have dropped it while the fetch ran. It comes
        // before the status test so that failed replies are counted too.
        if (QMXURLCache* cache = p->model_.urlCache())
            cache->storeCachedResponse(result, url);
        if (!result.completed || result.status != 200) {
            loadFailWithError(result.completed ? QStringLiteral("HTTP %1").arg(result.status) : result.error, done);
            return;
        }
        const QByteArray type = contentTypeFor(url, result.contentType);
        p->model_.putInMemory(name, {result.body, type});
        loadSuccessWithData(result.body, type, done);
    });
}

void QMXURLProtocol::loadSuccessWithData(const QByteArray& data, const QByteArray& contentType, const Done& done)
{
    if (done)
        done(Reply::success(data, contentType));
}

void QMXURLProtocol::loadFailWithError(const QString& error, const Done& done)
{
    if (done)
        done(Reply::failure(error));
}
