/*
 * Fills a public-information record from two enciphered files when their version matches the
 * key's, and from the key itself otherwise. cacheKeyInfo first runs SelectTokenInfo for the
 * identity, version and size, then settles the token information, and then the public data, which
 * is worked out from that token information when it has to be read. readKeyInfo is the way round
 * the files, taken when the folder, the identity or a file's contents cannot be used. Both rely on
 * the token file that SelectTokenInfo leaves selected on the key, so no command that selects
 * another file may come before ReadTokenInfoEx.
 */
#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"

#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVCacheCode.h"
#include "ZozurEvoLib/baseAPI/QWVCacheFiles.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "kit/core/Settings.h"
#include "kit/crypto/Cipher.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

using kit::crypto::Cipher;

constexpr char kMagic[] = "QWVX";
constexpr qsizetype kBlock = 8;

// DES in CBC mode needs an 8-byte key and IV, and the check value is folded over 8 bytes, so a
// setting of another size makes the whole set unusable.
struct CacheKeys {
    QByteArray key;
    QByteArray iv;
    QByteArray checkStart;
    bool usable() const { return key.size() == kBlock && iv.size() == kBlock && checkStart.size() == kBlock; }
};

CacheKeys cacheKeys()
{
    const auto& s = kit::core::Settings::shared();
    return {s.bytes(QStringLiteral("zozur.cache.desKey")), s.bytes(QStringLiteral("zozur.cache.iv")),
            s.bytes(QStringLiteral("zozur.cache.checkStart"))};
}

// Folds the ciphertext into start by XOR, byte i landing on position i % 8, so byte 9 changes
// position 1. An empty cipher gives start back unchanged. start must hold 8 bytes, which callers
// ensure through usable().
QByteArray checkValue(const QByteArray& start, QByteArrayView cipher)
{
    QByteArray c = start;
    for (qsizetype i = 0; i < cipher.size(); ++i)
        c[i % kBlock] = char(c[i % kBlock] ^ cipher[i]);
    return c;
}

// Closes the file as well as truncating it, so the object cannot be read or written afterwards.
void empty(QFile& f)
{
    f.resize(0);
    f.close();
}

// Rewrites the file from its start; a failed write leaves it empty.
bool rewrite(QFile& f, const std::optional<QByteArray>& contents)
{
    // The seek is needed because readAll left the position at the old end, and writing there after
    // the truncation would leave a gap in front. An item that could not be encoded counts as a
    // failure too.
    if (!contents || !f.resize(0) || !f.seek(0) || f.write(*contents) != contents->size() || !f.flush()) {
        empty(f);
        return false;
    }
    return true;
}

void fill(_PUBLIC_INFO_ST* record, const QByteArray& cert, const QByteArray& blob, std::uint8_t reference,
          std::uint32_t version, std::uint32_t modulusLen)
{
    record->cert = cert;
    record->certLen = std::uint32_t(cert.size());
    record->pubKey = blob;
    record->pubKeyLen = std::uint32_t(blob.size());
    record->keyIndex = reference;
    record->version = version;
    record->modulusLen = modulusLen;
}

struct PublicData {
    std::uint32_t result = 0;
    QByteArray cert;
    QByteArray blob;
    std::uint8_t reference = 0;
    std::uint32_t modulusLen = 0;
};

// Both lengths go in as capacities. They are used only after result 0, because on ReplyTooLarge
// they may hold the size that was wanted.
PublicData readPublic(const QByteArray& tokenInfo)
{
    PublicData p;
    std::uint8_t cert[QWV_CERT_CAPACITY];
    std::uint8_t blob[QWV_BLOB_CAPACITY];
    std::uint32_t certLen = sizeof cert;
    std::uint32_t blobLen = sizeof blob;
    p.result = ReadPublicInfo(reinterpret_cast<const std::uint8_t*>(tokenInfo.constData()),
                              std::uint32_t(tokenInfo.size()), cert, &certLen, blob, &blobLen, &p.reference,
                              &p.modulusLen);
    if (p.result == 0) {
        p.cert = QByteArray(reinterpret_cast<const char*>(cert), qsizetype(certLen));
        p.blob = QByteArray(reinterpret_cast<const char*>(blob), qsizetype(blobLen));
    }
    return p;
}

// The constructor copies the bytes, so the result stays valid when the globals are overwritten.
QByteArray tokenInfoFromKey()
{
    return QByteArray(reinterpret_cast<const char*>(g_pbTokenInfo), qsizetype(g_dwTokenInfoSize));
}

// Translates SelectTokenInfo's library values to API codes. Status words, malformed replies and
// encoding failures all fall to CommunicationError.
std::uint32_t stateFailure(std::uint32_t r)
{
    switch (static_cast<QWVLibraryCode>(r)) {
    case QWVLibraryCode::TimeOut: return QWVValue(QWVApiCode::TimeOut);
    case QWVLibraryCode::NoCertificate: return QWVValue(QWVApiCode::NoCertificate);
    case QWVLibraryCode::NoDevice: return QWVValue(QWVApiCode::NoKey);
    case QWVLibraryCode::LowBattery: return QWVValue(QWVApiCode::LowBattery);
    case QWVLibraryCode::PinLocked: return QWVValue(QWVApiCode::PinLocked);
    default: return QWVValue(QWVApiCode::CommunicationError);
    }
}

QString cachePath(const QString& folder, const char* prefix, const QByteArray& identity)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QLatin1String(prefix) + QString::fromLatin1(identity) + QStringLiteral(".dat");
}

}  // namespace

std::optional<QByteArray> packageEncode(QByteArrayView plain)
{
    const CacheKeys k = cacheKeys();
    if (!k.usable() || plain.size() > qsizetype(QWV_PACKAGE_MAX_PLAIN))
        return std::nullopt;
    QByteArray padded = plain.toByteArray();
    // Pads to whole blocks because the cipher runs without padding of its own: 13 bytes get 3
    // zeros, while 16 bytes get none thanks to the outer remainder.
    padded.append((kBlock - padded.size() % kBlock) % kBlock, '\0');
    QByteArray cipher;
    if (!padded.isEmpty()) {
        auto c = Cipher::encrypt(Cipher::Algorithm::DesCbc, k.key, k.iv, padded, Cipher::Padding::None);
        if (!c)
            return std::nullopt;
        cipher = *c;
    }
    QByteArray out(kMagic, 4);
    QByteArray len(4, '\0');
    // The unpadded length is stored because zeros added as padding cannot be told from zeros of
    // the item.
    qToBigEndian(std::uint32_t(plain.size()), len.data());
    return out + len + checkValue(k.checkStart, cipher) + cipher;
}

std::optional<QByteArray> packageDecode(QByteArrayView package)
{
    const CacheKeys k = cacheKeys();
    // The size test comes first, as the slices and the length read below need a full header.
    if (!k.usable() || package.size() < qsizetype(QWV_PACKAGE_HEADER)
        || (package.size() - QWV_PACKAGE_HEADER) % kBlock != 0)
        return std::nullopt;
    const QByteArrayView cipher = package.sliced(QWV_PACKAGE_HEADER);
    if (checkValue(k.checkStart, cipher) != package.sliced(8, 8))
        return std::nullopt;
    const std::uint32_t plainLen = qFromBigEndian<std::uint32_t>(package.data() + 4);
    if (cipher.isEmpty())
        return QByteArray();
    auto plain = Cipher::decrypt(Cipher::Algorithm::DesCbc, k.key, k.iv, cipher, Cipher::Padding::None);
    if (!plain)
        return std::nullopt;
    // Cuts off the padding: a stored length of 13 turns 16 deciphered bytes back into 13. A stored
    // length beyond the data is capped to what is there.
    plain->truncate(qsizetype(std::min<std::uint64_t>(plainLen, std::uint64_t(plain->size()))));
    return plain;
}

QString QWVTokenCachePath(const QString& folder, const QByteArray& identity)
{
    return cachePath(folder, "QWVToken_", identity);
}

QString QWVPublicCachePath(const QString& folder, const QByteArray& identity)
{
    return cachePath(folder, "QWVPublic_", identity);
}

// SelectTokenInfo delivers 12 identity bytes straight from the key. Allowing only letters and
// digits keeps separators and dots out of the file name.
bool QWVIsCacheIdentity(const QByteArray& identity)
{
    if (identity.size() != 12)
        return false;
    for (char c : identity) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Must follow SelectTokenInfo, since ReadTokenInfoEx does not select the file it reads. The
// version is only copied into the record, not compared.
std::uint32_t readKeyInfo(_PUBLIC_INFO_ST* record, std::uint32_t tokenInfoSize, std::uint32_t version)
{
    if (!record)
        return QWVValue(QWVCacheCode::NoRecord);
    if (ReadTokenInfoEx(tokenInfoSize) != 0)
        return QWVValue(QWVApiCode::CommunicationError);
    // ReadPublicInfo rebuilds the table it is given, so it gets a copy.
    const PublicData p = readPublic(tokenInfoFromKey());
    if (p.result != 0)
        return p.result;
    fill(record, p.cert, p.blob, p.reference, version, p.modulusLen);
    return 0;
}

std::uint32_t cacheKeyInfo(_PUBLIC_INFO_ST* record, bool pinLockTest, std::uint8_t, const QString& folder)
{
    if (!record)
        return QWVValue(QWVCacheCode::NoRecord);
    std::uint8_t id[17] = {};
    std::uint32_t idLen = 0, version = 0, tokenInfoSize = 0;
    if (const std::uint32_t r = SelectTokenInfo(id, &idLen, &version, &tokenInfoSize, pinLockTest))
        return stateFailure(r);
    const QByteArray identity(reinterpret_cast<const char*>(id), qsizetype(idLen));
    // Without a folder or a usable identity there is no file to name, so the key is read directly
    // and nothing is stored.
    if (folder.isEmpty() || !QWVIsCacheIdentity(identity))
        return readKeyInfo(record, tokenInfoSize, version);

    QFile tokenFile(QWVTokenCachePath(folder, identity));
    QFile publicFile(QWVPublicCachePath(folder, identity));
    // A missing file is made again, so one lost file does not bypass the cache for good.
    if (!tokenFile.open(QIODevice::ReadWrite) || !publicFile.open(QIODevice::ReadWrite))
        return readKeyInfo(record, tokenInfoSize, version);

    QByteArray tokenInfo;
    bool tokenFromKey = false;
    {
        const QByteArray bytes = tokenFile.readAll();
        // The version decides before the item is decoded: a file without a readable version, or
        // with another one, is replaced from the key. Only a file of the right version that fails
        // to decode is emptied.
        const auto stored = QWVCacheFiles::storedVersion(bytes);
        if (!stored || *stored != version) {
            if (ReadTokenInfoEx(tokenInfoSize) != 0)
                return QWVValue(QWVCacheCode::KeyUnreadable);
            tokenInfo = tokenInfoFromKey();
            tokenFromKey = true;
        } else if (auto file = QWVCacheFiles::decodeToken(bytes);
                   file && file->tokenInfo.size() <= qsizetype(QWV_TOKEN_INFO_SIZE)) {
            // Larger items are turned away above because ReadPublicInfo would refuse them as a bad
            // argument.
            tokenInfo = file->tokenInfo;
        } else {
            empty(tokenFile);
            return readKeyInfo(record, tokenInfoSize, version);
        }
    }

    QWVCacheFiles::Public pub;
    bool publicFromKey = false;
    {
        const QByteArray bytes = publicFile.readAll();
        const auto stored = QWVCacheFiles::storedVersion(bytes);
        if (!stored || *stored != version) {
            // Uses the token information settled above, whether it came from the file or the key,
            // so a valid token file saves that read even when the public file is stale.
            const PublicData fromKey = readPublic(tokenInfo);
            // A key without a certificate is reported as such; other failures are merged into
            // KeyUnreadable. Both return before either file is written.
            if (fromKey.result == QWVValue(QWVLibraryCode::NoCertificate))
                return fromKey.result;
            if (fromKey.result != 0)
                return QWVValue(QWVCacheCode::KeyUnreadable);
            if (fromKey.cert.isEmpty() || fromKey.blob.isEmpty())
                return QWVValue(QWVLibraryCode::NoCertificate);
            pub = {version, fromKey.cert, fromKey.blob, fromKey.modulusLen, fromKey.reference};
            publicFromKey = true;
        } else if (auto file = QWVCacheFiles::decodePublic(bytes)) {
            pub = std::move(*file);
        } else {
            empty(publicFile);
            // The key still has the token file selected here, because readPublic did not run on
            // this branch.
            return readKeyInfo(record, tokenInfoSize, version);
        }
    }

    fill(record, pub.cert, pub.blob, pub.reference, version, pub.modulusLen);
    // When the public data came from the file, ReadPublicInfo did not run, so the signing key
    // reference has to be set here.
    g_bSignPubKeyIndex = pub.reference;

    // The record is good whatever happens to the files now; a file that
    // cannot be written is left empty and is written again next time.
    if (tokenFromKey)
        rewrite(tokenFile, QWVCacheFiles::encodeToken({version, tokenInfo}));
    // Only an item that was read from the key is written; a file that was good stays untouched.
    if (publicFromKey)
        rewrite(publicFile, QWVCacheFiles::encodePublic(pub));
    return 0;
}
