/*
 * Moves each request and its callbacks into a new Connection, which the caller owns and starts.
 */
#include "kit/net/NetworkConnectionFactory.h"

#include "kit/net/Connection.h"

namespace kit::net {

std::unique_ptr<Exchange> NetworkConnectionFactory::make(Exchange::Request request, Exchange::Callbacks callbacks)
{
    return std::make_unique<Connection>(std::move(request), std::move(callbacks));
}

}  // namespace kit::net
