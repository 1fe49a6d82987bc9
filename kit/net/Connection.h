#pragma once

#include "kit/net/Exchange.h"

#include <memory>

namespace kit::net {

// One HTTP(S) exchange on the shared NetworkSession, keeping Exchange's
// contract.
class Connection final : public Exchange {
public:
    explicit Connection(Request request, Callbacks callbacks = {});
    ~Connection() override;

    void start() override;
    void cancel() override;
    bool isRunning() const override;

    const Request& request() const override;
    const Head& head() const override;
    qint64 receivedBytes() const override;

    // How a QNetworkReply error code is reported.
    static FailureKind failureKindFor(int networkError);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace kit::net
