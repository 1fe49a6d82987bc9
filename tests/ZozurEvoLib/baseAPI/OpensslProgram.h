#pragma once

#include <QByteArray>

#include <optional>

// The openssl program as the independent judge of the SignedData encoder.
class OpensslProgram {
public:
    // openssl smime -sign -md sha1 -noattr -nodetach -binary -outform DER.
    static std::optional<QByteArray> smimeSign(const QByteArray& certDer, const QByteArray& keyPem,
                                               const QByteArray& message);
    // openssl cms -verify -inform DER against caDer; the content it found.
    static std::optional<QByteArray> cmsVerify(const QByteArray& signedDataDer, const QByteArray& caDer);
};
