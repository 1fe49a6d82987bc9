/*
 * Checks the client's encoding, encryption, key derivation, identity storage and messages against
 * fixed answers, and the reader for server replies against malformed input. Requests leave their
 * serial number and identity digest in one shared attempt, which later calls such as
 * getChallenge() and submit() read. Tests that touch this state therefore use KembleStateTest,
 * which resets it and gives them a fresh home folder; the others are plain tests. Messages are
 * read back through the same decoder and reply reader that the other tests pin down.
 */
#include "Kemble_encrypt/KembleReplyDocument.h"
#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    QByteArray bytes;
    const char* text;
};

class UrlSafeBase64Test : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlSafeBase64Test, EncodesAndDecodesBack)
{
    // Each direction is compared with the fixed text, so matching mistakes in encoder and decoder
    // cannot cancel out.
    EXPECT_EQ(Kemble_Encrypt::encodeUrl(GetParam().bytes), GetParam().text);
    EXPECT_EQ(Kemble_Encrypt::decodeUrl(GetParam().text), GetParam().bytes);
}

// Standard forms from `base64`, then "+" -> "*", "/" -> "-", "=" -> ".".
INSTANTIATE_TEST_SUITE_P(KnownAnswers, UrlSafeBase64Test,
                         ::testing::Values(UrlCase{QByteArray("\xfb\xff", 2), "*-8."}, UrlCase{"a", "YQ.."},
                                           UrlCase{"ab", "YWI."}, UrlCase{"abc", "YWJj"},
                                           UrlCase{"中文", "5Lit5paH"}));

TEST(UrlSafeBase64Test, DecodingRules)
{
    // Empty text gives no value at all, unlike base64Decode() of "!!" below, which gives an empty
    // result.
    EXPECT_FALSE(Kemble_Encrypt::decodeUrl(""));
    // Line breaks are skipped, even between groups of four characters.
    EXPECT_EQ(Kemble_Encrypt::base64Decode("YWJj\nZGVm\r\n"), "abcdef");
    EXPECT_EQ(Kemble_Encrypt::base64Decode("YW=Jj"), "a");   // the first "=" ends the data
    // "Y" stands for 24 in the base64 alphabet; its six bits become the top of a byte, 24 * 4 =
    // 96, which is the backquote.
    EXPECT_EQ(Kemble_Encrypt::base64Decode("Y"), QByteArray(1, '`'));  // one character still gives a byte
    EXPECT_EQ(Kemble_Encrypt::base64Decode("!!"), "");
    EXPECT_EQ(Kemble_Encrypt::base64Encode({}), "");
}

TEST(TripleDesTest, KnownAnswersAndKeyLength)
{
    // Exactly 24 characters: three DES keys of 8 bytes each.
    const QString key = "ABCDEFGHIJKLMNOPQRSTUVWX";
    // openssl enc -des-ede3 -K <hex of the key> -nosalt
    auto sixteen = Kemble_Encrypt::encrypt("0123456789abcdef", 0, key);
    ASSERT_TRUE(sixteen);
    // The 48 hex digits are 24 bytes: 16 bytes of input already fill two blocks, so padding adds a
    // whole third one. By the same rule the 24 bytes below become 32.
    EXPECT_EQ(sixteen->toHex(), "4f598233c4e865795a1c7d878e8cb07460392a0d922b9077");
    auto twentyFour = Kemble_Encrypt::encrypt("abcdefghijklmnopqrstuvwx", 0, key);
    ASSERT_TRUE(twentyFour);
    EXPECT_EQ(twentyFour->size(), 32);
    // The second argument picks the direction: 0 encrypts and 1 decrypts. Other values are
    // refused, as the 2 below shows.
    EXPECT_EQ(Kemble_Encrypt::encrypt(*sixteen, 1, key), QByteArray("0123456789abcdef"));

    // Keys of 23 and 25 characters are refused rather than padded or cut to length.
    EXPECT_FALSE(Kemble_Encrypt::encrypt("x", 0, key.left(23)));
    EXPECT_FALSE(Kemble_Encrypt::encrypt("x", 0, key + "Y"));
    EXPECT_FALSE(Kemble_Encrypt::encrypt("", 0, key));
    EXPECT_FALSE(Kemble_Encrypt::encrypt("x", 2, key));
    // A wrong key fails the padding check instead of giving garbage.
    EXPECT_FALSE(Kemble_Encrypt::encrypt(*sixteen, 1, "XWVUTSRQPONMLKJIHGFEDCBA"));
}

// Gives each test its own home folder and an empty attempt, so identities or serial numbers from
// an earlier test cannot change the result.
class KembleStateTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    void SetUp() override
    {
        kit::core::Paths::setHome(home.path());
        // The fixed keys expected below are cut from the device key at index 20.
        kit::core::Settings::shared().set("kemble.keyStretchStart", 20);
        Kemble_Encrypt::resetAttempt();
    }
    // Decodes a request and returns the first value of the named field. An absent field gives a
    // null string, which compares equal to an empty one; an unreadable message gives a marker
    // text, so it cannot pass for an absent field.
    static QString field(const QString& message, const QString& name)
    {
        auto xml = Kemble_Encrypt::decodeUrl(message);
        auto doc = xml ? KembleReplyDocument::parse(*xml) : std::nullopt;
        if (!doc)
            return "<no document>";
        QStringList v = doc->valuesForName(name);
        return v.isEmpty() ? QString() : v.first();
    }
};

TEST_F(KembleStateTest, KeysFromTheDeviceKey)
{
    const QString deviceKey = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
    // Index 20 of the device key is "K". The 20 characters from there, "K" to "d", are followed by
    // their own first four, "KLMN", to make 24.
    EXPECT_EQ(Kemble_Encrypt::unwrapKey(deviceKey), "KLMNOPQRSTUVWXYZabcdKLMN");
    // The same 24 characters with their halves of 12 swapped.
    EXPECT_EQ(Kemble_Encrypt::reallkey(deviceKey), "WXYZabcdKLMNKLMNOPQRSTUV");
    EXPECT_EQ(Kemble_Encrypt::reallkey("short"), "");
}

TEST_F(KembleStateTest, StretchStartSettingIsCheckedBeforeAKeyIsFormed)
{
    const QString deviceKey = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
    struct Row {
        QVariant setting;
        QString unwrapKey;
    };
    // The stretch takes 20 of the 60 characters, so 40 is the last start that fits; 41 would need
    // a character past the end. Fractions, numbers beyond the integer range and numeric text are
    // refused, not converted.
    const Row rows[] = {
        {0, "0123456789ABCDEFGHIJ0123"},
        {40, "efghijklmnopqrstuvwxefgh"},
        {QVariant(), "0123456789ABCDEFGHIJ0123"},  // unset: the start of the key
        {41, ""},
        {-1, ""},
        {1e300, ""},
        {20.5, ""},
        {"20", ""},
    };
    for (const Row& row : rows) {
        // An invalid QVariant marks the row that tests a missing setting, so the value left by the
        // previous row has to be removed.
        if (row.setting.isValid())
            kit::core::Settings::shared().set("kemble.keyStretchStart", row.setting);
        else
            kit::core::Settings::shared().remove("kemble.keyStretchStart");
        EXPECT_EQ(Kemble_Encrypt::unwrapKey(deviceKey), row.unwrapKey) << row.setting.toString().toStdString();
        EXPECT_EQ(Kemble_Encrypt::keyStretchStart().has_value(), !row.unwrapKey.isEmpty());
    }
    kit::core::Settings::shared().set("kemble.keyStretchStart", 41);
    // A start that is out of range also stops the request itself, not just the key.
    EXPECT_FALSE(Kemble_Encrypt::get_Dynamicpassword("u", "t", "S1"));
}

TEST_F(KembleStateTest, DigestsAndCheckText)
{
    // openssl md5 of the identity, then of code + digest + serial.
    auto md5 = Kemble_Encrypt::stringFromMD5("6D2B9F0E-1C3A-4B5D-8E7F-0123456789AB");
    EXPECT_EQ(md5, QString("0a5770b211886ab7817ab91606248f8b"));
    EXPECT_FALSE(Kemble_Encrypt::stringFromMD5(""));
    // This call has to come first: it puts the serial "S1" into the attempt, which getChallenge()
    // reads.
    EXPECT_EQ(Kemble_Encrypt::get_Dynamicpassword("u", "t", "S1").has_value(), true);
    // The attempt now holds "S1"; pin its digest to a known identity's.
    const_cast<Kemble_Encrypt::Attempt&>(Kemble_Encrypt::currentAttempt()).uuid = "11886ab7817ab916";
    EXPECT_EQ(Kemble_Encrypt::getChallenge("123456"), "902b9e99481b30c8");
}

TEST_F(KembleStateTest, DeviceKeyIsSixtyCharactersOfTheAlphabet)
{
    QString key = Kemble_Encrypt::creat_ID_Key();
    EXPECT_EQ(key.size(), 60);
    for (QChar c : key)
        EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128);
    EXPECT_NE(Kemble_Encrypt::creat_ID_Key(), key);
    EXPECT_EQ(Kemble_Encrypt::currentAttempt().key.size(), 60);
}

TEST_F(KembleStateTest, FirstRequestCarriesTheIdentityAndLaterOnesDoNot)
{
    auto first = Kemble_Encrypt::get_Dynamicpassword("13800000000", "20251221120000", "0001");
    ASSERT_TRUE(first);
    // Copied now, because the next request works on the same shared attempt.
    const QString firstDigest = Kemble_Encrypt::currentAttempt().uuid;
    const QString firstIdentity = field(*first, "kemble_identity");
    EXPECT_EQ(firstIdentity.size(), 32);
    EXPECT_EQ(Kemble_Encrypt::decodeUrl(field(*first, "kemble_user_name")), QByteArray("13800000000"));
    EXPECT_EQ(Kemble_Encrypt::decodeUrl(field(*first, "kemble_serial_number")), QByteArray("0001"));

    auto second = Kemble_Encrypt::get_Dynamicpassword("13800000000", "20251221120100", "0002");
    ASSERT_TRUE(second);
    EXPECT_EQ(field(*second, "kemble_identity"), QString());
    // The identity is no longer sent, but its digest is still in the attempt for computing the
    // answer.
    EXPECT_EQ(Kemble_Encrypt::currentAttempt().uuid, firstDigest);

    // A second user gets an identity of its own; the file holds both.
    ASSERT_TRUE(Kemble_Encrypt::get_Dynamicpassword("13900000000", "t", "0003"));
    EXPECT_NE(Kemble_Encrypt::currentAttempt().uuid, firstDigest);
    QFile file(Kemble_Encrypt::identityFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto identities = Kemble_Encrypt::dictionaryWithJsonString(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(identities);
    // One entry for each user: the second request of the first user added none.
    EXPECT_EQ(identities->size(), 2);
    EXPECT_FALSE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
}

TEST_F(KembleStateTest, MessagesAreWrittenExactly)
{
    // Field values are encoded singly, "u" becoming "dQ..", and the whole document is encoded
    // again. The identity goes in as given.
    auto message = Kemble_Encrypt::SendXML("u", "IDENT", "K", "T", "C", true);
    ASSERT_TRUE(message);
    EXPECT_EQ(QString::fromUtf8(*Kemble_Encrypt::decodeUrl(*message)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><maps><key name=\"kemble_user_name\">dQ..</key>"
              "<key name=\"kemble_public_key\">Sw..</key><key name=\"kemble_init_time\">VA..</key>"
              "<key name=\"kemble_serial_number\">Qw..</key><key name=\"kemble_identity\">IDENT</key></maps>");
    EXPECT_FALSE(Kemble_Encrypt::SendXML("", "IDENT", "K", "T", "C", true));
    EXPECT_FALSE(Kemble_Encrypt::SendXML("u", "", "K", "T", "C", true));
    // The response data, like the identity above, is inserted without encoding.
    EXPECT_EQ(QString::fromUtf8(*Kemble_Encrypt::decodeUrl(Kemble_Encrypt::SendXML2("u", "T", "R"))),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><maps><key name=\"kemble_user_name\">dQ..</key>"
              "<key name=\"kemble_init_time\">VA..</key><key name=\"kemble_response_data\">R</key></maps>");
}

TEST_F(KembleStateTest, NoResponseWithoutUsableKeysOrChallenge)
{
    // Both keys have the right length, but no request has been made, so there is no challenge to
    // answer.
    EXPECT_FALSE(Kemble_Encrypt::submit("123456", "c", QString(24, 'a'), QString(24, 'b'), "u", "t"));
    ASSERT_TRUE(Kemble_Encrypt::get_Dynamicpassword("u", "t", "S"));
    EXPECT_FALSE(Kemble_Encrypt::submit("123456", "c", QString(24, 'a'), QString(23, 'b'), "u", "t"));
    auto ok = Kemble_Encrypt::submit("123456", "c", QString(24, 'a'), QString(24, 'b'), "u", "t");
    ASSERT_TRUE(ok);
    // 44 characters ending in one "." are 32 bytes, that is four cipher blocks.
    EXPECT_EQ(field(*ok, "kemble_response_data").size(), 44);
    EXPECT_TRUE(field(*ok, "kemble_response_data").endsWith('.'));
    // The challenge argument does not affect the message, and equal input gives equal output.
    EXPECT_EQ(Kemble_Encrypt::submit("123456", "other challenge", QString(24, 'a'), QString(24, 'b'), "u", "t"), ok);
}

TEST_F(KembleStateTest, EmptiedIdentityFileGivesNewIdentities)
{
    ASSERT_TRUE(Kemble_Encrypt::get_Dynamicpassword("u", "t", "S"));
    // The digest has to be kept before the second request replaces it in the attempt.
    const QString digest = Kemble_Encrypt::currentAttempt().uuid;
    EXPECT_TRUE(Kemble_Encrypt::deleteIdentifier());
    auto again = Kemble_Encrypt::get_Dynamicpassword("u", "t", "S");
    ASSERT_TRUE(again);
    EXPECT_NE(Kemble_Encrypt::currentAttempt().uuid, digest);
    // With the stored identity gone, the same user counts as new and the identity is sent again.
    EXPECT_EQ(field(*again, "kemble_identity").size(), 32);
}

TEST_F(KembleStateTest, IdentityFileIsOwnerOnly)
{
    ASSERT_TRUE(Kemble_Encrypt::get_Dynamicpassword("u", "t", "S"));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Existence is asserted first, so that the permission check looks at a real file.
    ASSERT_TRUE(QFile::exists(Kemble_Encrypt::identityFilePath()));
    EXPECT_FALSE(QFile::permissions(Kemble_Encrypt::identityFilePath()) & others);
    ASSERT_TRUE(Kemble_Encrypt::deleteIdentifier());
    // Emptying the file must not widen its permissions.
    EXPECT_FALSE(QFile::permissions(Kemble_Encrypt::identityFilePath()) & others);
}

TEST(KembleReplyDocumentTest, ReadsValuesAndRefusesHostileDocuments)
{
    auto doc = KembleReplyDocument::parse(R"(<maps><key name="a">YQ..</key><key name="a">Yg..</key><key name="b"/></maps>)");
    ASSERT_TRUE(doc);
    // Repeated names keep all their values, in document order; textValue() then decodes the first
    // one.
    EXPECT_EQ(doc->valuesForName("a"), (QStringList{"YQ..", "Yg.."}));
    EXPECT_EQ(doc->textValue("a"), QString("a"));
    EXPECT_FALSE(doc->decodedValue("missing"));
    EXPECT_TRUE(doc->valuesForName("a\"] | //*[\"").isEmpty());  // names never reach the query unchecked
    EXPECT_FALSE(KembleReplyDocument::parse("<maps><key>"));
    EXPECT_FALSE(KembleReplyDocument::parse(QByteArray(KembleReplyDocument::kMaxSize + 1, ' ')));
    auto entity = KembleReplyDocument::parse(
        R"(<?xml version="1.0"?><!DOCTYPE maps [<!ENTITY x SYSTEM "file:///etc/passwd">]><maps><key name="a">&x;</key></maps>)");
    // Refusal and a parse that leaves the external file unread both pass here; the next test
    // demands refusal.
    if (entity) {
        EXPECT_FALSE(entity->valuesForName("a").value(0).contains("root"));
    }
}

// A reply never needs a document type; its internal entities would still be
// expanded by the content reads (a few hundred bytes can name gigabytes).
TEST(KembleReplyDocumentTest, RefusesDocumentTypesAndTheirEntities)
{
    EXPECT_FALSE(KembleReplyDocument::parse(
        R"(<!DOCTYPE maps [<!ENTITY x "YQ..">]><maps><key name="a">&x;</key></maps>)"));
    QByteArray laughs = R"(<!DOCTYPE maps [<!ENTITY l0 "YWFh">)";
    // Each level names the one below ten times, so l6 would expand to a million copies of "YWFh",
    // four million characters.
    for (int i = 1; i <= 6; ++i)
        laughs += QByteArray("<!ENTITY l") + QByteArray::number(i) + " \""
                + QByteArray("&l").append(QByteArray::number(i - 1)).append(';').repeated(10) + "\">";
    laughs += R"(]><maps><key name="a">&l6;</key></maps>)";
    EXPECT_FALSE(KembleReplyDocument::parse(laughs));
    // The declaration alone is enough for refusal, even without entities. The next line shows that
    // an XML declaration is still accepted.
    EXPECT_FALSE(KembleReplyDocument::parse(R"(<!DOCTYPE maps><maps><key name="a">YQ..</key></maps>)"));
    EXPECT_TRUE(KembleReplyDocument::parse(R"(<?xml version="1.0"?><maps><key name="a">YQ..</key></maps>)"));
}

}  // namespace
