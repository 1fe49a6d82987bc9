#pragma once

#include <QString>

namespace kit::net {

// Why an exchange ended without a complete reply. An HTTP status, whatever
// its value, is not a failure: the exchange completed.
enum class FailureKind {
    TimedOut,       // our own time-out for the whole exchange ran out
    NotConnected,   // the device has no network
    CannotConnect,  // the host refused or could not be reached
    Trust,          // the server's certificate chain or host was refused
    Other,          // anything else (connection dropped, protocol error...)
};

const char* toString(FailureKind kind);

struct Failure {
    FailureKind kind = FailureKind::Other;
    int transportCode = 0;  // QNetworkReply::NetworkError, 0 when none
    QString description;
};

}  // namespace kit::net
