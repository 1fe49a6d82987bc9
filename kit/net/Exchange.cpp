/*
 * Holds what an exchange needs whatever its transport: the header lookup and the checks a request
 * must pass before it is sent. The checks run in order and the first to fail names the failure, so
 * an offline device is reported before a wrong host.
 */
#include "kit/net/Exchange.h"

#include "kit/net/NetworkSession.h"
#include "kit/net/TrustPolicy.h"

#include <QNetworkReply>

namespace kit::net {

QByteArray Exchange::Head::value(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

std::optional<Failure> Exchange::refusalBeforeSending(const Request& request)
{
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || request.url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return Failure{FailureKind::Other, QNetworkReply::ProtocolUnknownError, "unsupported URL"};
    if (!NetworkSession::shared().isOnline())
        return Failure{FailureKind::NotConnected, QNetworkReply::NetworkSessionFailedError, "the device is offline"};
    // Plain http skips the host rule, and an empty trustedHosts lets every host pass.
    if (scheme == "https" && !TrustPolicy::hostAllowed(request.url.host(), request.trustedHosts))
        return Failure{FailureKind::Trust, QNetworkReply::SslHandshakeFailedError,
                       "host " + request.url.host() + " is not the configured server"};
    return std::nullopt;
}

}  // namespace kit::net
