/*
 * Hands out exchanges through one process-wide factory slot: makeExchange() asks current(), which
 * prefers an installed factory and otherwise falls back to a network factory built on first need.
 */
#include "kit/net/ConnectionFactory.h"

#include "kit/net/NetworkConnectionFactory.h"

#include <utility>

namespace kit::net {

namespace {
ConnectionFactory*& installed()
{
    static ConnectionFactory* factory = nullptr;
    return factory;
}
}  // namespace

ConnectionFactory& ConnectionFactory::current()
{
    if (ConnectionFactory* f = installed())
        return *f;
    static NetworkConnectionFactory network;
    return network;
}

ConnectionFactory* ConnectionFactory::install(ConnectionFactory* factory)
{
    // The swap returns the previous pointer, so a caller can put it back later.
    return std::exchange(installed(), factory);
}

std::unique_ptr<Exchange> ConnectionFactory::makeExchange(Exchange::Request request, Exchange::Callbacks callbacks)
{
    return current().make(std::move(request), std::move(callbacks));
}

}  // namespace kit::net
