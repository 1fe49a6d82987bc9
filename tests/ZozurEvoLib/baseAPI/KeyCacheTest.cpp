/*
 * Checks how the key's certificate and public key are cached on disk, from the byte layout up to
 * the reads that use it. A package is a 16-byte header and a DES-CBC body; the cache files place
 * packages behind a little-endian version number. The fixture's reads go through cacheKeyInfo with
 * a temporary folder, and each one first clears the record and the transport's log, so later
 * checks concern the last read alone. Tests therefore call start, then read, and compare the
 * record, the files and the number of batches sent.
 */
#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVCacheCode.h"
#include "ZozurEvoLib/baseAPI/QWVCacheFiles.h"
#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"
#include "tools/keysim/Card.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <mbedtls/des.h>

namespace {

// A file that can't be opened gives the same empty result as an empty one, so a size of 0 doesn't
// show that the file exists.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT that fails here leaves just this helper; the calling test carries on, with the failure
// recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class KeyCache : public KeyFixture {
protected:
    QTemporaryDir dir_;
    _PUBLIC_INFO_ST info_;

    QString tokenPath() const { return QWVTokenCachePath(dir_.path(), keysim::test::kIdentity); }
    QString publicPath() const { return QWVPublicCachePath(dir_.path(), keysim::test::kIdentity); }

    // Clearing the record first means that fields left from an earlier read can't satisfy the
    // checks.
    std::uint32_t read(bool pinLockTest = false)
    {
        info_ = {};
        transport_->clearSent();
        return cacheKeyInfo(&info_, pinLockTest, 0, dir_.path());
    }

    QByteArray cardCertificate() { return sim_->withCard([](keysim::Card& c) { return c.config().certificate; }); }

    // The expected certificate comes from the card itself, so the check holds for records read
    // from the key and from the files alike. The key blob must be at least as long as the 128-byte
    // modulus. The global key index is checked too, because it has to be set on both paths.
    void expectRecordOfTheKey(std::uint32_t version = 1)
    {
        EXPECT_EQ(info_.cert, cardCertificate());
        EXPECT_EQ(info_.certLen, std::uint32_t(info_.cert.size()));
        EXPECT_EQ(info_.pubKeyLen, std::uint32_t(info_.pubKey.size()));
        EXPECT_GE(info_.pubKey.size(), 128);
        EXPECT_EQ(info_.keyIndex, 2);
        EXPECT_EQ(info_.modulusLen, 128u);
        EXPECT_EQ(info_.version, version);
        EXPECT_EQ(g_bSignPubKeyIndex, 2);
    }

    // Only the state batch went to the key.
    bool costOneBatch() const { return transport_->sent().filter(QRegularExpression("^(batch|command)$")).size() == 1; }
};

TEST(Package, SizesCheckValueAndRoundTrip)
{
    kit::test::SettingsScope settings;
    // The package size is 16 plus the plain length rounded up to a multiple of 8. So 8 bytes give
    // 24 with no extra block, 9 bytes give 16 + 16 = 32, and an empty item is the header alone.
    const struct {
        int plain;
        int package;
    } sizes[] = {{0, 16}, {1, 24}, {8, 24}, {9, 32}, {2032, 2048}};
    for (const auto& s : sizes) {
        QByteArray plain;
        for (int i = 0; i < s.plain; ++i)
            plain.append(char(i * 13 + 1));
        const auto package = packageEncode(plain);
        ASSERT_TRUE(package.has_value()) << s.plain;
        EXPECT_EQ(package->size(), s.package) << s.plain;
        EXPECT_EQ(package->left(4), QByteArray("QWVX"));
        // The length before padding is stored, big-endian, because zero padding can't be told from
        // zeros that belong to the data.
        EXPECT_EQ(qFromBigEndian<quint32>(package->constData() + 4), quint32(s.plain));
        EXPECT_EQ(packageDecode(*package), plain) << s.plain;
    }
    // 2033 bytes would be padded to 2040 and make a package of 2056, above the 2048 reached by the
    // longest accepted item.
    EXPECT_FALSE(packageEncode(QByteArray(2033, 'x')).has_value());
    // An empty item's check value is the start value itself.
    EXPECT_EQ(packageEncode({})->mid(8, 8),
              kit::core::Settings::shared().bytes(QStringLiteral("zozur.cache.checkStart")));
}

// The body checked with mbed TLS directly: DES-CBC under the settings' key and IV.
TEST(Package, BodyIsDesCbcUnderTheSettingsKey)
{
    kit::test::SettingsScope settings;
    auto& s = kit::core::Settings::shared();
    const QByteArray plain = "token information";
    const QByteArray package = packageEncode(plain).value();
    QByteArray key = s.bytes(QStringLiteral("zozur.cache.desKey"));
    // The CBC call overwrites the IV it is given, so it works on this local copy.
    QByteArray iv = s.bytes(QStringLiteral("zozur.cache.iv"));
    ASSERT_EQ(key.size(), 8);
    ASSERT_EQ(iv.size(), 8);
    mbedtls_des_context ctx;
    mbedtls_des_init(&ctx);
    mbedtls_des_setkey_dec(&ctx, reinterpret_cast<const unsigned char*>(key.constData()));
    QByteArray out(package.size() - 16, '\0');
    mbedtls_des_crypt_cbc(&ctx, MBEDTLS_DES_DECRYPT, std::size_t(out.size()), reinterpret_cast<unsigned char*>(iv.data()),
                          reinterpret_cast<const unsigned char*>(package.constData() + 16),
                          reinterpret_cast<unsigned char*>(out.data()));
    mbedtls_des_free(&ctx);
    // The text has 17 bytes and is padded with 7 zeros to 24, three DES blocks.
    EXPECT_EQ(out, plain + QByteArray(7, '\0'));
    // The check value is the start value XORed with each 8-byte block of the enciphered body.
    // Bytes 16, 24 and 32 of the package, for example, all go into check byte 0. As it is taken
    // over the enciphered bytes, it can be compared without deciphering.
    QByteArray check = s.bytes(QStringLiteral("zozur.cache.checkStart"));
    for (int i = 16; i < package.size(); ++i)
        check[(i - 16) % 8] = char(check[(i - 16) % 8] ^ package[i]);
    EXPECT_EQ(package.mid(8, 8), check);
}

TEST(Package, DamagedPackagesAreRefused)
{
    kit::test::SettingsScope settings;
    // Twenty bytes are padded to 24, which makes a package of 40.
    const QByteArray good = packageEncode(QByteArray(20, 'a')).value();
    QByteArray flipped = good;
    // Byte 20 lies in the body, so check byte 4 no longer agrees.
    flipped[20] = char(flipped[20] ^ 0x01);
    EXPECT_FALSE(packageDecode(flipped).has_value());
    QByteArray badCheck = good;
    // Byte 9 is in the check value itself, which fills bytes 8 to 15.
    badCheck[9] = char(badCheck[9] ^ 0x80);
    EXPECT_FALSE(packageDecode(badCheck).has_value());
    // This leaves a body of 23 bytes, not whole DES blocks; the next case is shorter than the
    // header.
    EXPECT_FALSE(packageDecode(good.left(good.size() - 1)).has_value());
    EXPECT_FALSE(packageDecode(good.left(10)).has_value());
    // The letters are not examined; a length above the body delivers the body only.
    QByteArray relabelled = good;
    relabelled[0] = 'Z';
    EXPECT_EQ(packageDecode(relabelled), QByteArray(20, 'a'));
    QByteArray longer = good;
    qToBigEndian(quint32(5000), longer.data() + 4);
    // The 24 bytes are the 20 of the item and its 4 padding zeros. The check value covers the
    // body, so a changed length doesn't upset it.
    EXPECT_EQ(packageDecode(longer)->size(), 24);
    // Unusable cache settings give no package at all.
    kit::core::Settings::shared().set(QStringLiteral("zozur.cache.iv"), QStringLiteral("hex:0011"));
    EXPECT_FALSE(packageEncode("x").has_value());
    EXPECT_FALSE(packageDecode(good).has_value());
}

TEST(Package, CacheFilesRoundTripAndRefuseShortFields)
{
    kit::test::SettingsScope settings;
    // The version's two low bytes differ, so a wrong byte order would show: 0x0102 is stored as 02
    // 01 00 00. The length after it is that of the whole package, 16 + 304 = 320, stored as 40 01
    // 00 00.
    const QWVCacheFiles::Token token{0x0102, QByteArray(300, 't')};
    const QByteArray tokenFile = QWVCacheFiles::encodeToken(token).value();
    EXPECT_EQ(tokenFile.left(8), QByteArray::fromHex("0201000040010000"));  // version, 16 + 304
    const auto t = QWVCacheFiles::decodeToken(tokenFile);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->version, token.version);
    EXPECT_EQ(t->tokenInfo, token.tokenInfo);

    const QWVCacheFiles::Public pub{7, QByteArray(500, 'c'), QByteArray(140, 'b'), 128, 2};
    const QByteArray publicFile = QWVCacheFiles::encodePublic(pub).value();
    // In order: version, length and package of the certificate (500 padded to 504, plus 16),
    // length and package of the blob (140 padded to 144, plus 16), modulus length, reference.
    EXPECT_EQ(publicFile.size(), 4 + 4 + 520 + 4 + 160 + 4 + 1);
    EXPECT_EQ(publicFile.right(5), QByteArray::fromHex("8000000002"));
    const auto p = QWVCacheFiles::decodePublic(publicFile);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->version, 7u);
    EXPECT_EQ(p->cert, pub.cert);
    EXPECT_EQ(p->blob, pub.blob);
    EXPECT_EQ(p->modulusLen, 128u);
    EXPECT_EQ(p->reference, 2);
    EXPECT_EQ(QWVCacheFiles::storedVersion(publicFile), 7u);

    // The cuts fall in the version and in both packages; a part of a file must give no result, not
    // a partly filled one.
    for (qsizetype cut = 0; cut < publicFile.size(); cut += 37)
        EXPECT_FALSE(QWVCacheFiles::decodePublic(publicFile.left(cut)).has_value()) << cut;
    EXPECT_FALSE(QWVCacheFiles::decodeToken(tokenFile.left(tokenFile.size() - 1)).has_value());
    EXPECT_FALSE(QWVCacheFiles::storedVersion(QByteArray(3, '\0')).has_value());
    // A length field far beyond the file is refused, not followed.
    QByteArray huge = tokenFile;
    // The length bytes 40 01 00 00 become FF 01 00 7F, read as 0x7F0001FF. Adding such a value to
    // an offset before comparing could overflow a signed 32-bit number.
    huge[4] = '\xFF';
    huge[7] = '\x7F';
    EXPECT_FALSE(QWVCacheFiles::decodeToken(huge).has_value());
    EXPECT_FALSE(QWVCacheFiles::encodePublic({1, QByteArray(2033, 'c'), "b", 128, 2}).has_value());
}

TEST(Package, FileNamesAndIdentities)
{
    EXPECT_EQ(QWVTokenCachePath("/docs", "ZE0000000042"), QStringLiteral("/docs/QWVToken_ZE0000000042.dat"));
    EXPECT_EQ(QWVPublicCachePath("/docs/", "ZE0000000042"), QStringLiteral("/docs/QWVPublic_ZE0000000042.dat"));
    // The identity becomes part of a file name, so it must be exactly twelve letters or digits.
    // The cases below are one too short, one too long, and ones with a path separator, dots and a
    // zero byte.
    EXPECT_TRUE(QWVIsCacheIdentity("aZ0123456789"));
    // The explicit length of 12 keeps the bytes behind the embedded zero, where a plain C string
    // would end. The message prints hex for the same reason.
    for (const QByteArray& bad : {QByteArray("ZE000000004"), QByteArray("ZE00000000042"), QByteArray("ZE000000/042"),
                                  QByteArray("ZE00000..042"), QByteArray("ZE0000\0000042", 12)})
        EXPECT_FALSE(QWVIsCacheIdentity(bad)) << bad.toHex().constData();
}

TEST_F(KeyCache, FirstUseWritesBothFilesAndLaterUseCostsOneBatch)
{
    start();
    ASSERT_EQ(read(), 0u);
    expectRecordOfTheKey();
    EXPECT_GT(fileBytes(tokenPath()).size(), 8);
    EXPECT_GT(fileBytes(publicPath()).size(), 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(fileBytes(tokenPath()).constData()), 1u);
    EXPECT_EQ(qFromLittleEndian<quint32>(fileBytes(publicPath()).constData()), 1u);
    // The files never hold the certificate in the clear.
    EXPECT_FALSE(fileBytes(publicPath()).contains(cardCertificate().mid(0, 64)));

    // An impossible index shows that the second read sets the global from the cached record and
    // doesn't rely on what the first left behind.
    g_bSignPubKeyIndex = 0xFF;
    ASSERT_EQ(read(), 0u);
    expectRecordOfTheKey();
    EXPECT_TRUE(costOneBatch()) << transport_->sent().join(' ').toStdString();
}

TEST_F(KeyCache, NewTokenVersionRewritesBothFiles)
{
    start();
    ASSERT_EQ(read(), 0u);
    // The card's version no longer matches the one at the head of the files, which makes the
    // cached content stale. The read must fetch the record from the key and store it under version
    // 7, after which one batch is enough again.
    sim_->withCard([](keysim::Card& c) { c.config().tokenVersion = 7; return 0; });
    ASSERT_EQ(read(), 0u);
    expectRecordOfTheKey(7);
    EXPECT_FALSE(costOneBatch());
    EXPECT_EQ(qFromLittleEndian<quint32>(fileBytes(tokenPath()).constData()), 7u);
    EXPECT_EQ(qFromLittleEndian<quint32>(fileBytes(publicPath()).constData()), 7u);
    ASSERT_EQ(read(), 0u);
    EXPECT_TRUE(costOneBatch());
}

// Says which of the two files is damaged and how; the name becomes part of the test's name.
struct DamageCase {
    const char* name;
    bool publicFile;
    int at;  // byte to flip; -1 cuts the file short
};

class KeyCacheDamage : public KeyCache, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(KeyCacheDamage, DamagedFileIsEmptiedReadFromTheKeyAndWrittenAgain)
{
    start();
    ASSERT_EQ(read(), 0u);
    const QString path = GetParam().publicFile ? publicPath() : tokenPath();
    QByteArray bytes = fileBytes(path);
    if (GetParam().at < 0)
        bytes.chop(5);
    else
        bytes[GetParam().at] = char(bytes[GetParam().at] ^ 0x20);
    writeFile(path, bytes);

    // Recovery takes two reads. This one gets the record from the key and leaves the damaged file
    // empty; the next one writes it again, and the third is served from the files.
    ASSERT_EQ(read(), 0u);
    expectRecordOfTheKey();
    EXPECT_FALSE(costOneBatch());
    EXPECT_EQ(fileBytes(path).size(), 0);

    ASSERT_EQ(read(), 0u);
    expectRecordOfTheKey();
    EXPECT_GT(fileBytes(path).size(), 8);
    ASSERT_EQ(read(), 0u);
    EXPECT_TRUE(costOneBatch());
}

// The first package begins at byte 8 in both files, so its check value is at 16 to 23 and its body
// starts at 24. Byte 18 thus hits the check value and byte 40 the body.
INSTANTIATE_TEST_SUITE_P(Files, KeyCacheDamage,
                         ::testing::Values(DamageCase{"public_certificate_package", true, 40},
                                           DamageCase{"public_check_value", true, 18},
                                           DamageCase{"public_cut_short", true, -1},
                                           DamageCase{"token_package", false, 40},
                                           DamageCase{"token_cut_short", false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a damaged file, a missing one is written again in the same read.
TEST_F(KeyCache, LostPublicFileIsMadeAgain)
{
    start();
    ASSERT_EQ(read(), 0u);
    ASSERT_TRUE(QFile::remove(publicPath()));
    ASSERT_EQ(read(), 0u);
    expectRecordOfTheKey();
    EXPECT_GT(fileBytes(publicPath()).size(), 8);
    ASSERT_EQ(read(), 0u);
    EXPECT_TRUE(costOneBatch());
}

TEST_F(KeyCache, FailedWriteLeavesEmptyFilesAndAGoodRecord)
{
    start();
    // A one-byte DES key makes packageEncode fail, so there is nothing to write. The caller still
    // gets the full record, as caching is not a condition for success.
    kit::core::Settings::shared().set(QStringLiteral("zozur.cache.desKey"), QStringLiteral("hex:00"));
    ASSERT_EQ(read(), 0u);
    expectRecordOfTheKey();
    EXPECT_EQ(fileBytes(tokenPath()).size(), 0);
    EXPECT_EQ(fileBytes(publicPath()).size(), 0);
}

TEST_F(KeyCache, WithoutFolderOrWithAnOddIdentityNothingIsCached)
{
    auto config = keysim::test::standardConfig();
    // The slash makes the identity unfit for a file name, so the cache is skipped while the key is
    // read as usual.
    config.card.identity = QByteArrayLiteral("ZE/000000042");
    start(config);
    ASSERT_EQ(read(), 0u);
    expectRecordOfTheKey();
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
    info_ = {};
    ASSERT_EQ(cacheKeyInfo(&info_, false, 0, QString()), 0u);
    expectRecordOfTheKey();
    EXPECT_EQ(cacheKeyInfo(nullptr, false, 0, dir_.path()), QWVValue(QWVCacheCode::NoRecord));
}

TEST_F(KeyCache, StateOfTheKeyGivesTheApiCodesAndLeavesTheFiles)
{
    start();
    ASSERT_EQ(read(), 0u);
    const QByteArray token = fileBytes(tokenPath());
    // With no tries left, the lock is reported just when the caller asks for the PIN lock test;
    // without it the record is still delivered.
    sim_->withCard([](keysim::Card& c) { c.config().triesLeft = 0; return 0; });
    EXPECT_EQ(read(true), QWVValue(QWVApiCode::PinLocked));
    EXPECT_EQ(read(false), 0u);
    sim_->withCard([](keysim::Card& c) { c.config().battery = 0; return 0; });
    EXPECT_EQ(read(), QWVValue(QWVApiCode::LowBattery));
    transport_->setRemoved(true);
    EXPECT_EQ(read(), QWVValue(QWVApiCode::NoKey));
    // A state failure says nothing about the cached data, so the file must come through unchanged.
    EXPECT_EQ(fileBytes(tokenPath()), token);
}

// The library's own code comes through here, not one of the API codes used for the key's state.
TEST_F(KeyCache, KeyWithoutCertificate)
{
    auto config = keysim::test::standardConfig();
    config.card.certificate.clear();
    start(config);
    EXPECT_EQ(read(), QWVValue(QWVLibraryCode::NoCertificate));
}

}  // namespace
