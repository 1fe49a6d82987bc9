#pragma once

#include "QMXMobileBank/Share/Model/QMXWebCacheFetcher.h"

#include "kit/net/Exchange.h"

#include <cstdint>
#include <map>
#include <memory>

// Fetches through kit::net's current connection factory: https only, the
// server trusted only for the fetched URL's own host (the caller fetches only
// from the configured server), no local cache, a bounded time.
class QMXWebCacheNetFetcher final : public QMXWebCacheFetcher {
public:
    explicit QMXWebCacheNetFetcher(double timeoutSeconds = 30);
    ~QMXWebCacheNetFetcher() override;

    void fetch(const QUrl& url, const HeaderList& headers, std::function<void(Result)> done) override;

private:
    struct Running {
        std::unique_ptr<kit::net::Exchange> exchange;
        QByteArray body;
        std::function<void(Result)> done;
    };
    void finish(std::uint64_t id, Result result);

    double timeoutSeconds_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Running> running_;
};
