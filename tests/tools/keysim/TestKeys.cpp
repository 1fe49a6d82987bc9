/*
 * Supplies the RSA keys and certificates that the simulator's tests share, each made on first
 * request and then kept in function-local statics. The certificates come from one CA per process,
 * whose own key sits in the same cache as the others. A key that cannot be generated aborts the
 * process, whereas a certificate that cannot be made comes back as an empty array.
 */
#include "tests/tools/keysim/TestKeys.h"

#include "tools/keysim/KeyFactory.h"

#include <cstdlib>

namespace keysim::test {

namespace {

// The slot alone selects the cached key: bits counts only on the first call for a slot, so a slot
// must keep to one size and lie within 0 to 7.
const RsaKey& generated(int bits, int slot)
{
    static RsaKey keys[8];
    if (!keys[slot].isValid()) {
        auto k = RsaKey::generate(bits);
        if (!k)
            std::abort();
        keys[slot] = *k;
    }
    return keys[slot];
}

struct Ca {
    RsaKey key;
    QByteArray der;
};

const Ca& ca()
{
    static const Ca c = [] {
        Ca out;
        out.key = generated(1024, 4);
        out.der = KeyFactory::selfSigned(out.key, QStringLiteral("keysim test CA"), -1, 3650).value_or(QByteArray());
        return out;
    }();
    return c;
}

}  // namespace

const RsaKey& makerKey() { return generated(1024, 0); }
const RsaKey& pinKey() { return generated(1024, 1); }
const RsaKey& userKey1024() { return generated(1024, 2); }
const RsaKey& userKey2048() { return generated(2048, 3); }

QByteArray caCertificate()
{
    return ca().der;
}

QByteArray certificateFor(const RsaKey& key, const QString& commonName, long validFromDays, long validToDays)
{
    return KeyFactory::issue(key, commonName, ca().key, ca().der, validFromDays, validToDays, 77).value_or(QByteArray());
}

KeySimConfig standardConfig()
{
    KeySimConfig c;
    c.makerKey = makerKey();
    c.card.identity = kIdentity;
    c.card.modelIdentity = kModelIdentity;
    c.card.pin = kPin;
    c.card.pinKey = pinKey();
    c.card.certificate = certificateFor(userKey1024());
    c.card.keyPairs.push_back({0, userKey1024()});
    return c;
}

}  // namespace keysim::test
