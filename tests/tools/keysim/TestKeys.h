#pragma once

#include "tools/keysim/KeySim.h"

#include <QByteArray>
#include <QString>

namespace keysim::test {

// Keys made once per test process (RSA generation is the slow part of the suite).
const RsaKey& makerKey();
const RsaKey& pinKey();
const RsaKey& userKey1024();
const RsaKey& userKey2048();

// The process's test CA certificate (DER), the issuer of certificateFor.
QByteArray caCertificate();

// A user certificate for key from the process's test CA.
QByteArray certificateFor(const RsaKey& key, const QString& commonName = QStringLiteral("041@0000001@C0012345|U0001@9"),
                          long validFromDays = -1, long validToDays = 365);

inline const QByteArray kModelIdentity = QByteArray::fromHex("5A4F5A5552455631");
inline const QByteArray kIdentity = QByteArrayLiteral("ZE0000000042");
inline const QByteArray kPin = QByteArrayLiteral("12345678");

// A key with one 1024-bit key pair (number 0, reference 02) and its certificate.
KeySimConfig standardConfig();

}  // namespace keysim::test
