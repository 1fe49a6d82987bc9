#pragma once

#include "kit/net/Exchange.h"

#include <memory>

namespace kit::net {

// Where the layers above get their exchanges: real connections over the
// shared NetworkSession, unless a test installed a factory of its own
// (kit::test::ScriptedConnection). Main thread only.
class ConnectionFactory {
public:
    virtual ~ConnectionFactory() = default;

    virtual std::unique_ptr<Exchange> make(Exchange::Request request, Exchange::Callbacks callbacks) = 0;

    // The installed factory, or the network's.
    static ConnectionFactory& current();
    // Not owned; nullptr brings the network's back. Answers the factory it
    // replaces (nullptr for the network's).
    static ConnectionFactory* install(ConnectionFactory* factory);
    // A new exchange from the current factory, not started.
    static std::unique_ptr<Exchange> makeExchange(Exchange::Request request, Exchange::Callbacks callbacks);

protected:
    ConnectionFactory() = default;
    ConnectionFactory(const ConnectionFactory&) = delete;
    ConnectionFactory& operator=(const ConnectionFactory&) = delete;
};

}  // namespace kit::net
