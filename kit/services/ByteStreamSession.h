#pragma once

#include "kit/core/Subscription.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kit::services {

// What an open session's streams report, on the main run loop.
enum class ByteStreamEvent {
    BytesAvailable,
    SpaceAvailable,
    ErrorOccurred,
    EndEncountered,
};

// The two streams of one session with an accessory under one protocol.
// Destroying the session closes it.
class ByteStreamSession {
public:
    virtual ~ByteStreamSession() = default;

    virtual bool hasSpaceAvailable() const = 0;
    // Bytes the output stream took (possibly fewer than given), or -1 on error.
    virtual std::int64_t write(const std::uint8_t* bytes, std::size_t count) = 0;
    virtual bool hasBytesAvailable() const = 0;
    // Bytes read into the buffer (at most max), 0 when none wait, -1 on error.
    virtual std::int64_t read(std::uint8_t* buffer, std::size_t max) = 0;

    // Reads every waiting byte, `chunk` at a time, onto the end of `into`;
    // answers how many came.
    qsizetype readAvailable(QByteArray& into, std::size_t chunk);

    [[nodiscard]] virtual kit::core::Subscription observe(std::function<void(ByteStreamEvent)> handler) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

}  // namespace kit::services
