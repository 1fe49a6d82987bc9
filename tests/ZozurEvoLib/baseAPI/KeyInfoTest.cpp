/*
 * Checks what is read from the key: its identity, the token information, the certificate with its
 * matching key pair, and files fetched in pieces. A test shapes the simulated card's
 * configuration, starts it and calls the command functions, then compares the outputs with the
 * card's own data. Where the traffic matters, the trace of commands the card ran is compared as
 * well. Some results also land in globals such as g_bSignPubKeyIndex and pubKeyCount, which are
 * checked right after the call that sets them.
 */
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"
#include "tools/keysim/Card.h"

namespace {

class KeyInfo : public KeyFixture {
protected:
    struct Public {
        std::uint32_t result = 0;
        QByteArray cert;
        QByteArray blob;
        std::uint8_t reference = 0;
        std::uint32_t modulusLen = 0;
    };

    // No token information is handed in here; the test of bounded directories passes its own
    // instead.
    Public readPublicInfo()
    {
        Public p;
        std::uint8_t cert[QWV_CERT_CAPACITY];
        std::uint8_t blob[QWV_BLOB_CAPACITY];
        std::uint32_t certLen = sizeof cert;
        std::uint32_t blobLen = sizeof blob;
        p.result = ReadPublicInfo(nullptr, 0, cert, &certLen, blob, &blobLen, &p.reference, &p.modulusLen);
        // The buffers are uninitialised and the lengths start as capacities, so after a failure
        // there may be nothing valid to copy.
        if (p.result == 0) {
            p.cert = QByteArray(reinterpret_cast<const char*>(cert), certLen);
            p.blob = QByteArray(reinterpret_cast<const char*>(blob), blobLen);
        }
        return p;
    }
};

TEST_F(KeyInfo, DeviceIdentityIsReadInOneBatch)
{
    start();
    std::uint8_t id[16] = {};
    std::uint32_t len = sizeof id;
    ASSERT_EQ(getDeviceID_Multi(id, &len), 0u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(id), int(len)), keysim::test::kIdentity);
    // The first traced command is left out, as it comes before the batch. The three that follow
    // select the file, read the state and read the identity, in a single exchange.
    EXPECT_EQ(commands().mid(1), (QStringList{"00 A4 00 00 Lc 02 20 01", "80 FC 22 00 Le 01", "80 FC 02 00 Le 20"}));
    EXPECT_EQ(transport_->countSent("batch"), 1);
}

TEST_F(KeyInfo, DeviceIdentityArgumentsAndBattery)
{
    start();
    std::uint8_t id[12];
    // One byte less than the identity needs. The length is put back to 12 before the battery case,
    // since otherwise the argument error could hide the battery's code.
    std::uint32_t len = 11;
    EXPECT_EQ(getDeviceID_Multi(id, &len), 5u);
    EXPECT_EQ(getDeviceID_Multi(nullptr, &len), 5u);
    sim_->withCard([](keysim::Card& c) { c.config().battery = 0; return 0; });
    len = 12;
    EXPECT_EQ(getDeviceID_Multi(id, &len), 10u);
}

TEST_F(KeyInfo, TokenInformationGivesIdentityVersionAndSize)
{
    auto config = keysim::test::standardConfig();
    // Two different bytes, so a swapped byte order would show.
    config.card.tokenVersion = 0x0203;
    start(config);
    std::uint8_t id[17];
    std::uint32_t idLen = 0, version = 0, size = 0;
    ASSERT_EQ(SelectTokenInfo(id, &idLen, &version, &size, true), 0u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(id), 12), keysim::test::kIdentity);
    // The identity is followed by a terminating zero, so the caller's buffer needs room for 13
    // bytes.
    EXPECT_EQ(id[12], 0);
    EXPECT_EQ(version, 0x0203u);
    EXPECT_EQ(size, std::uint32_t(sim_->withCard([](keysim::Card& c) { return c.tokenInformation().size(); })));
    EXPECT_EQ(commands().mid(1), (QStringList{"00 A4 00 00 Lc 02 20 01", "80 FC 22 00 Le 01", "80 FC 04 00 Lc 02 11 0B",
                                              "80 FC 02 00 Le 20", "00 A4 00 00 Lc 02 A0 01"}));
    // Uses the size just reported by SelectTokenInfo, and delivers into the global buffer, not to
    // the caller.
    ASSERT_EQ(ReadTokenInfoEx(size), 0u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_pbTokenInfo), int(size)),
              sim_->withCard([](keysim::Card& c) { return c.tokenInformation(); }));
}

TEST_F(KeyInfo, PinLockTestAndOversizedTokenInformation)
{
    auto config = keysim::test::standardConfig();
    config.card.triesLeft = 0;
    start(config);
    std::uint8_t id[17];
    std::uint32_t idLen = 0, size = 0;
    // The version pointer may be null when the caller doesn't want it.
    EXPECT_EQ(SelectTokenInfo(id, &idLen, nullptr, &size, true), QWVValue(QWVLibraryCode::PinLocked));
    EXPECT_EQ(SelectTokenInfo(id, &idLen, nullptr, &size, false), 0u);
    EXPECT_EQ(ReadTokenInfoEx(QWV_TOKEN_INFO_SIZE + 1), QWVValue(QWVLibraryCode::BadArgument));
}

TEST_F(KeyInfo, CertificateAndTheMatchingKeyPair)
{
    start();
    const Public p = readPublicInfo();
    ASSERT_EQ(p.result, 0u);
    EXPECT_EQ(p.cert, sim_->withCard([](keysim::Card& c) { return c.config().certificate; }));
    EXPECT_EQ(p.blob, keysim::Card::publicKeyBlob(keysim::test::userKey1024()));
    EXPECT_EQ(p.reference, 0x02);
    EXPECT_EQ(p.modulusLen, 128u);
    EXPECT_EQ(g_bSignPubKeyIndex, 0x02);
    // The first area's read travels with the selection of A002.
    const QStringList c = commands();
    const int select = int(c.indexOf(QStringLiteral("00 A4 00 00 Lc 02 A0 02")));
    // indexOf gives -1 when the selection is absent, and the next line would then look at the
    // wrong command.
    ASSERT_GT(select, 0);
    EXPECT_TRUE(c[select + 1].startsWith(QStringLiteral("80 B0 00 00 Le ")));
    EXPECT_TRUE(c.contains(QStringLiteral("80 E6 2B 02 Le 100")) || c.contains(QStringLiteral("80 E6 2B 02")));
}

TEST_F(KeyInfo, TheKeyPairOfTheCertificateIsChosenAmongSeveral)
{
    auto config = keysim::test::standardConfig();
    config.card.keyPairs.clear();
    config.card.keyPairs.push_back({0, keysim::test::pinKey()});
    config.card.keyPairs.push_back({3, keysim::test::userKey1024()});
    config.card.firstDirectoryEntry = 5;
    start(config);
    const Public p = readPublicInfo();
    ASSERT_EQ(p.result, 0u);
    // The reference follows from the pair's number: 0 gives 2, 1 gives 3 and 3 gives 5. The pair
    // of the other key comes first, so the choice must rest on the certificate's modulus and not
    // on position.
    EXPECT_EQ(p.reference, 0x05);
    EXPECT_EQ(pubKeyCount, 2u);
}

// Builds a record as the areas hold it: tag and length as four little-endian bytes each, then the
// value. The marker in the next test is 00000000 04000000 02000000, twelve bytes in all.
QByteArray record(quint32 tag, const QByteArray& value)
{
    QByteArray r;
    for (int i = 0; i < 4; ++i)
        r.append(char(tag >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        r.append(char(quint32(value.size()) >> (8 * i)));
    return r + value;
}

TEST_F(KeyInfo, OddAreaLayouts)
{
    const QByteArray keyPairMarker = record(0, QByteArray::fromHex("02000000"));
    auto keyPair = [](int number) { return record(0x80455054, QByteArray(1, char(number))); };
    auto config = keysim::test::standardConfig();
    config.card.keyPairs.push_back({3, keysim::test::pinKey()});
    // The marker after the record: the scan starts again and finds it.
    config.card.extraAreas.push_back(QByteArray(2, '\0') + keyPair(3) + keyPairMarker);
    // Two key-pair records: only the first is read.
    config.card.extraAreas.push_back(QByteArray(2, '\0') + keyPairMarker + keyPair(0) + keyPair(3));
    // A number past the reference table is treated like a refused read.
    config.card.extraAreas.push_back(QByteArray(2, '\0') + keyPairMarker + keyPair(9) + keyPair(0));
    start(config);
    const Public p = readPublicInfo();
    ASSERT_EQ(p.result, 0u);
    EXPECT_EQ(p.reference, 0x02);
    const QStringList c = commands();
    // Number 3 is read for the standard area's added pair and for the first odd area. Number 0 is
    // read for the standard pair and for the second odd area, whose later record is passed over.
    // The third area stops at number 9 without sending a command, which leaves four reads, as
    // pubKeyCount confirms.
    EXPECT_EQ(c.count(QStringLiteral("80 E6 2B 05")), 2);
    EXPECT_EQ(c.count(QStringLiteral("80 E6 2B 02")), 2);
    EXPECT_EQ(pubKeyCount, 4u);
}

TEST_F(KeyInfo, NoCertificateOrNoMatchingKeyPair)
{
    auto noCert = keysim::test::standardConfig();
    noCert.card.certificate.clear();
    start(noCert);
    EXPECT_EQ(readPublicInfo().result, QWVValue(QWVLibraryCode::NoCertificate));

    // A certificate without its key pair can't be used for signing, so it gives the same code as
    // no certificate.
    auto noMatch = keysim::test::standardConfig();
    noMatch.card.keyPairs = {{0, keysim::test::pinKey()}};
    start(noMatch);
    EXPECT_EQ(readPublicInfo().result, QWVValue(QWVLibraryCode::NoCertificate));
}

TEST_F(KeyInfo, TheCertificateTakesItsOwnDerLength)
{
    auto config = keysim::test::standardConfig();
    // 30 82 04 B6: 1,206 bytes of content, 1,210 in all; the record holds 20 more.
    config.card.certificate = QByteArray::fromHex("308204B6") + QByteArray(1206 + 20, '\x01');
    start(config);
    // Not a certificate that parses: no modulus, so no key pair matches.
    EXPECT_EQ(readPublicInfo().result, QWVValue(QWVLibraryCode::NoCertificate));
    // The DER length field gives 4 + 0x04B6 = 1,210, not the record's 1,230. The size is set even
    // though the call as a whole fails.
    EXPECT_EQ(g_dwCertInfoSize, 1210u);
    EXPECT_EQ(ulCertModulusLen, 0u);
}

TEST_F(KeyInfo, A2048BitKeyPair)
{
    auto config = keysim::test::standardConfig();
    config.card.certificate = keysim::test::certificateFor(keysim::test::userKey2048());
    config.card.keyPairs = {{1, keysim::test::userKey2048()}};
    start(config);
    const Public p = readPublicInfo();
    ASSERT_EQ(p.result, 0u);
    // Pair number 1 stands behind reference 3, and 2,048 bits make a modulus of 256 bytes.
    EXPECT_EQ(p.reference, 0x03);
    EXPECT_EQ(p.modulusLen, 256u);
}

TEST_F(KeyInfo, ReadBinaryPiecesFollowTheFirstBatch)
{
    auto config = keysim::test::standardConfig();
    // A long record makes a key-data file of more than 1,444 bytes.
    config.card.certificate = QByteArray::fromHex("308205D8") + QByteArray(1496, '\x42');
    start(config);
    const QByteArray file = sim_->withCard([](keysim::Card& c) { return c.keyData(); });
    ASSERT_GE(file.size(), 1444);
    // The first piece holds up to 460 bytes (1CC) and later ones up to 492 (1EC). For 953 bytes
    // the offsets are 0, 460 and 460 + 492 = 952 (3B8), with one byte left for the third read.
    // Each limit is tried along with the length one above it, where a further read must appear.
    const struct {
        std::uint32_t length;
        QStringList reads;
    } cases[] = {
        {460, {"80 B0 00 00 Le 1CC"}},
        {461, {"80 B0 00 00 Le 1CC", "80 B0 01 CC Le 01"}},
        {952, {"80 B0 00 00 Le 1CC", "80 B0 01 CC Le 1EC"}},
        {953, {"80 B0 00 00 Le 1CC", "80 B0 01 CC Le 1EC", "80 B0 03 B8 Le 01"}},
        {1444, {"80 B0 00 00 Le 1CC", "80 B0 01 CC Le 1EC", "80 B0 03 B8 Le 1EC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Without this, the reads of earlier cases would be counted again.
        clearTrace();
        std::vector<std::uint8_t> dest(c.length);
        ASSERT_EQ(cmdReadBinary(0xA002, dest.data(), 0, c.length, true), 0u);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(dest.data()), int(c.length)), file.left(int(c.length)));
        EXPECT_EQ(commandsStartingWith(QStringLiteral("80 B0")), c.reads);
    }
    // Past the end of the file the key refuses the single read.
    std::vector<std::uint8_t> dest(600);
    EXPECT_EQ(cmdReadBinary(0xA002, dest.data(), std::uint32_t(file.size()) - 100, 600, false), QWVValue(QWVChannelCode::Malformed));
    // 0xFFF0 + 600 = 66,120 is above 0xFFFF, the highest offset the command's two offset bytes can
    // express, so the arguments are refused.
    EXPECT_EQ(cmdReadBinary(0xA002, dest.data(), 0xFFF0, 600, false), QWVValue(QWVLibraryCode::BadArgument));
}

TEST_F(KeyInfo, HostileDirectoriesAndAreasAreBounded)
{
    start();
    // Token information handed in: an area above the buffer is not read.
    QByteArray token(QWV_TOKEN_SETTINGS + 8, '\0');
    // Both size bytes are FF, which claims an area of 65,535 bytes whatever the byte order.
    token[QWV_TOKEN_SETTINGS + 2] = char(0xFF);
    token[QWV_TOKEN_SETTINGS + 3] = char(0xFF);
    std::uint8_t cert[QWV_CERT_CAPACITY], blob[QWV_BLOB_CAPACITY], ref = 0;
    std::uint32_t certLen = sizeof cert, blobLen = sizeof blob, modLen = 0;
    EXPECT_EQ(ReadPublicInfo(reinterpret_cast<const std::uint8_t*>(token.constData()), std::uint32_t(token.size()), cert,
                             &certLen, blob, &blobLen, &ref, &modLen),
              QWVValue(QWVLibraryCode::ReplyTooLarge));
    // One byte above the token buffer's size is refused as an argument, before the directory's
    // content matters.
    EXPECT_EQ(ReadPublicInfo(reinterpret_cast<const std::uint8_t*>(token.constData()), QWV_TOKEN_INFO_SIZE + 1, cert,
                             &certLen, blob, &blobLen, &ref, &modLen),
              QWVValue(QWVLibraryCode::BadArgument));
    // An empty directory: no certificate.
    token.fill('\0');
    EXPECT_EQ(ReadPublicInfo(reinterpret_cast<const std::uint8_t*>(token.constData()), std::uint32_t(token.size()), cert,
                             &certLen, blob, &blobLen, &ref, &modLen),
              QWVValue(QWVLibraryCode::NoCertificate));
}

TEST(InvertBuffer, ReversesInPlace)
{
    // An odd count also covers the middle byte, which has to stay in place.
    std::uint8_t b[5] = {1, 2, 3, 4, 5};
    InvertBuffer(b, 5);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b), 5), QByteArray::fromHex("0504030201"));
}

}  // namespace
