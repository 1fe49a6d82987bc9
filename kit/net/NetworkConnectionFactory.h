#pragma once

#include "kit/net/ConnectionFactory.h"

namespace kit::net {

// Makes a Connection over the shared NetworkSession for each exchange.
class NetworkConnectionFactory final : public ConnectionFactory {
public:
    NetworkConnectionFactory() = default;
    std::unique_ptr<Exchange> make(Exchange::Request request, Exchange::Callbacks callbacks) override;
};

}  // namespace kit::net
