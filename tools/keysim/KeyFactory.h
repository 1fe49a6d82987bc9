#pragma once

#include "tools/keysim/RsaKey.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace keysim {

// Issues the certificates a simulated key carries: a self-signed test CA and
// user certificates signed by it. Nothing made here is ever stored.
class KeyFactory {
public:
    struct Certificate {
        RsaKey key;
        QByteArray der;
    };

    // A self-signed CA certificate for key, named "CN=<commonName>".
    static std::optional<QByteArray> selfSigned(const RsaKey& key, const QString& commonName,
                                                long validFromDays, long validToDays);
    // A certificate for subjectKey with subject "CN=<commonName>" (the text is
    // taken as one UTF-8 value, '|' and '@' included), signed with SHA-256 by the CA.
    // Validity is given in days relative to now (negative: in the past).
    static std::optional<QByteArray> issue(const RsaKey& subjectKey, const QString& commonName,
                                           const RsaKey& caKey, const QByteArray& caDer,
                                           long validFromDays, long validToDays, long serial);
};

}  // namespace keysim
