/*
 * Checks the protected text format in both directions. A text is encrypted with AES, written as
 * hex digits, scrambled over a random range, and sent behind a 14-digit header and before random
 * padding; the reader parses the header, undoes the scrambling and decrypts. The header carries
 * what the reader needs to know about range, scramble type and cipher-text length, so writer and
 * reader must agree on every position in it. Key and vector come from the settings unless the
 * caller gives them, and a model object is used up by one operation. Because the layout is drawn
 * at random, several tests repeat the same check many times.
 */
#include "QMXLibrary/Obj/QMXProcessStringModel.h"

#include "QMXLibrary/Additions/NSStringHex.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

namespace {

// The settings scope is a member because the default key is read from the settings and one of the
// tests changes it.
class QMXProcessStringModelTest : public ::testing::Test {
protected:
    kit::test::SettingsScope settings;

    static std::optional<QString> roundTrip(const QString& text)
    {
        // No key or vector is given in either direction, so both steps use the defaults. A failed
        // encryption returns no value, which differs even from an empty text.
        auto protectedText = QMXProcessStringModel::aesEncryptString(text, std::nullopt, std::nullopt);
        if (!protectedText)
            return std::nullopt;
        return QMXProcessStringModel::aesDecryptData(*protectedText, std::nullopt, std::nullopt);
    }

    // The numbers of the header: m gives the padding as m - L % m digits, start and length mark
    // the scrambled range, type selects the scrambling, and L counts the hex digits of the cipher
    // text.
    struct Header {
        std::uint64_t m, start, length, type, L;
    };
    static Header header(const QByteArray& text)
    {
        const QString h = QString::fromLatin1(text.left(14));
        auto field = [&](qsizetype at, qsizetype n) { return NSStringHex::hexValue(QStringView(h).mid(at, n)).value(); };
        // The digit at index 0 is skipped. "00503042000020" splits into 05, 03, 04, 2 and 000020,
        // which gives 5, 3, 4, 2 and 32.
        return {field(1, 2), field(3, 2), field(5, 2), field(7, 1), field(8, 6)};
    }
};

TEST_F(QMXProcessStringModelTest, RoundTripsWhateverLayoutIsDrawn)
{
    // Covers an empty text, a long one of many blocks, and characters that take several bytes in
    // UTF-8 or two units in a QString.
    const QString texts[] = {"", "hello", "{\"RSP\":\"中文\"}", QString(1000, u'x'), QStringLiteral("😀 emoji")};
    for (const QString& text : texts)
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(roundTrip(text), text) << text.left(20).toStdString() << " #" << i;
}

TEST_F(QMXProcessStringModelTest, WrittenTextsFollowTheLayout)
{
    for (const QString& text : {QString(""), QString("hello world, 你好"), QString(300, u'z')}) {
        for (int i = 0; i < 50; ++i) {
            auto out = QMXProcessStringModel::aesEncryptString(text, std::nullopt, std::nullopt);
            ASSERT_TRUE(out);
            const Header h = header(*out);
            // AES padding adds at least one byte, so there is one block more than the full ones,
            // and a block of 16 bytes takes 32 digits. The empty text gives 32, the 19 bytes of
            // the greeting 64, and 300 bytes 19 * 32 = 608.
            const std::uint64_t L = ((text.toUtf8().size() / 16) + 1) * 32;
            EXPECT_EQ((*out)[0], '0');
            EXPECT_EQ((*out)[7], '2');
            EXPECT_EQ(h.L, L);
            EXPECT_GE(h.m, 1u);
            EXPECT_LE(h.m, 99u);
            // Lies between 1 and m, so there is padding even when m divides L: for L 32, m 5 gives
            // 5 - 2 = 3 digits and m 16 gives 16.
            const std::uint64_t P = h.m - L % h.m;
            EXPECT_EQ(static_cast<std::uint64_t>(out->size()), 14 + L + P);
            // The writer keeps the range one digit short of the end, although the reader accepts
            // one that covers the whole cipher text.
            EXPECT_LE(h.start + h.length, L - 1);
            // Padding uses the same upper-case digits as the cipher text, so the body shows no
            // boundary between them.
            for (char c : out->mid(14))
                ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
        }
    }
    auto empty = QMXProcessStringModel::aesEncryptString("", std::nullopt, std::nullopt);
    // Even an empty text fills one block: 32 digits, written as hex 20 in the six-digit field.
    EXPECT_EQ(empty->mid(8, 6), "000020");
}

// A fixed text guards against a writer and a reader that change together and still agree. Digits 3
// to 6 of the cipher text are 8055 and stand in the text as 0855, because type 2 swaps neighbours;
// the padding is 5 - 32 % 5 = 3 digits.
TEST_F(QMXProcessStringModelTest, ReadsAKnownText)
{
    // AES-128-CBC of "hello" from `printf hello | openssl enc -aes-128-cbc
    // -K <hex "8642097531864209"> -iv <hex "QPQPQPMRWLNU47Kh">`, laid out by hand:
    // m 5, range (3, 4), type 2, L 32, padding "ABC".
    EXPECT_EQ(QMXProcessStringModel::aesDecryptString("005030420000201130855BDD6B3C4513945628A97ECAF1ABC",
                                                      std::nullopt, std::nullopt),
              QString("hello"));
}

TEST_F(QMXProcessStringModelTest, ANonHexCharacterInHeaderOrCipherTextIsRefused)
{
    // The known text above with one character replaced; but for the type, each
    // replaced digit is a "0", so a reader taking strangers as 0 would still
    // read the text.
    const QString known = "005030420000201130855BDD6B3C4513945628A97ECAF1ABC";
    struct Case {
        const char* name;
        qsizetype at;
        QChar by;
    };
    // Index 17 is the fourth digit of the cipher text, as the header takes the first 14. The last
    // case uses a character outside Latin-1, which must not be narrowed into something that passes
    // for a digit.
    const Case cases[] = {
        {"padding modulus", 1, u'G'},
        {"range start", 3, u'x'},
        {"range length", 5, u' '},
        {"type", 7, u'-'},
        {"cipher-text length", 8, u'g'},
        {"cipher text", 17, u'G'},
        {"cipher text, not Latin", 17, u'中'},
    };
    // The unchanged text must be readable, or the refusals below would prove nothing about the
    // replaced characters.
    ASSERT_EQ(QMXProcessStringModel::aesDecryptString(known, std::nullopt, std::nullopt), QString("hello"));
    for (const auto& c : cases) {
        QString text = known;
        text[c.at] = c.by;
        EXPECT_FALSE(QMXProcessStringModel::aesDecryptString(text, std::nullopt, std::nullopt)) << c.name;
    }
    QMXProcessStringModel reader;
    EXPECT_FALSE(reader.parserControlString("00503042000G20"));
    // A refused header leaves the length at 0, so no half-parsed number stays in the model.
    EXPECT_EQ(reader.cryptNum(), 0);
}

TEST_F(QMXProcessStringModelTest, ScrambleTypesOnTheReader)
{
    // The text as received and the hex digits the reader must give back. With m 5 and L 8 the
    // padding is 5 - 8 % 5 = 2 digits, the "12" at the end. Type 1 over range (2, 4) turns CDEF
    // into FDEC, and type 2 over (1, 5) turns BCDEF into CBEDF.
    struct Case {
        const char* name;
        const char* text;
        const char* hex;
    };
    //                   0 m  st ln t L       body
    const Case cases[] = {
        {"type 1 swaps first and last", "0050204100000 8ABCDEFGH12", "ABFDECGH"},
        {"type 1, length 1", "00502011000008ABCDEFGH12", "ABCDEFGH"},
        {"type 1, length 0", "00502001000008ABCDEFGH12", "ABCDEFGH"},
        {"type 2 swaps pairs, odd last stays", "00501052000008ABCDEFGH12", "ACBEDFGH"},
        {"type 2 over the whole cipher text", "00500082000008ABCDEFGH12", "BADCFEHG"},
        {"type 7 leaves it", "00500087000008ABCDEFGH12", "ABCDEFGH"},
        {"type 0 leaves it", "00500080000008ABCDEFGH12", "ABCDEFGH"},
        {"lower-case header digits", "00500082000008abcdefgh12", "badcfehg"},
        {"no padding is still readable", "00500000000008ABCDEFGH", "ABCDEFGH"},
    };
    for (const auto& c : cases) {
        // The blanks just keep the columns of the table in line; they are not part of the format.
        QString text = QString::fromLatin1(c.text).remove(u' ');
        QMXProcessStringModel model;
        EXPECT_EQ(model.reverseProcessString(text), QString::fromLatin1(c.hex)) << c.name;
    }
}

TEST_F(QMXProcessStringModelTest, ReaderRefusesTextsThatBreakTheirBounds)
{
    // The reader needs a full header, an even L that fits in the body, and a range with start +
    // length no greater than L. The start of 255 comes with length 0, so even an empty range must
    // begin inside the cipher text.
    const char* bad[] = {
        "",
        "0050",
        "0050008200000",          // 13 characters
        "00500082000010ABCDEFGH",  // L = 16 runs past the body
        "00500082000007ABCDEFGH",  // odd L
        "00506052000008ABCDEFGH",  // range 6 + 5 past L
        "005FF002000008ABCDEFGH",  // start past L
        "0050009200000 8ABCDEFGH", // range 0 + 9 past L
        "005000820FFFFFABCDEFGH",  // huge L
    };
    for (const char* text : bad) {
        QMXProcessStringModel model;
        EXPECT_FALSE(model.reverseProcessString(QString::fromLatin1(text).remove(u' '))) << text;
        // The complete decryption must give no value as well, not an empty text, which would be a
        // valid result.
        EXPECT_FALSE(QMXProcessStringModel::aesDecryptString(QString::fromLatin1(text), std::nullopt, std::nullopt))
            << text;
    }
}

TEST_F(QMXProcessStringModelTest, DamagedCipherTextsGiveNone)
{
    // Seventeen bytes fill one block and spill into a second, so L is 64 and a whole block can be
    // cut off below.
    auto good = QMXProcessStringModel::aesEncryptString("account 6222 0000", std::nullopt, std::nullopt);
    ASSERT_TRUE(good);
    const Header h = header(*good);
    // Another key or vector.
    EXPECT_FALSE(QMXProcessStringModel::aesDecryptData(*good, QString("0000000000000000"), std::nullopt));
    // Another vector spoils only the first block (CBC has no integrity check):
    // never the text that was sent.
    EXPECT_NE(QMXProcessStringModel::aesDecryptData(*good, std::nullopt, QString("AAAAAAAAAAAAAAAA")),
              QString("account 6222 0000"));
    // The last cipher block cut off (L shortened by 32 digits).
    QByteArray shorter = *good;
    // Writes 64 - 32 = 32 as "000020" over the length field at index 8. The digits must be filled
    // up to six, or the body would shift.
    shorter.replace(8, 6, QByteArray::number(h.L - 32, 16).toUpper().rightJustified(6, '0'));
    auto cut = QMXProcessStringModel::aesDecryptData(shorter, std::nullopt, std::nullopt);
    // The remaining block ends in ordinary text instead of valid padding, and the range may now
    // reach past L. Either way the full text cannot come back, since its last byte was in the
    // block cut off.
    EXPECT_NE(cut, QString("account 6222 0000"));
    // Not UTF-8 at all.
    EXPECT_FALSE(QMXProcessStringModel::aesDecryptData(QByteArray("\xFF\xFE", 2), std::nullopt, std::nullopt));
}

TEST_F(QMXProcessStringModelTest, KeysComeFromTheSettingsAndCanBeGiven)
{
    auto withDefaults = QMXProcessStringModel::aesEncryptString("x", std::nullopt, std::nullopt);
    // Giving the default values explicitly reads the same text, so a given key and the one from
    // the settings are used alike.
    auto withSame = QMXProcessStringModel::aesDecryptData(*withDefaults, QString("8642097531864209"),
                                                          QString("QPQPQPMRWLNU47Kh"));
    EXPECT_EQ(withSame, QString("x"));
    // Changed after encrypting: the next call picks up the new key, and a text written under the
    // old one can no longer be read.
    kit::core::Settings::shared().set("crypto.messageKey", "1111111111111111");
    EXPECT_FALSE(QMXProcessStringModel::aesDecryptData(*withDefaults, std::nullopt, std::nullopt));
}

TEST_F(QMXProcessStringModelTest, AModelServesOneOperation)
{
    QMXProcessStringModel model;
    EXPECT_EQ(model.key(), "8642097531864209");
    EXPECT_EQ(model.vector(), "QPQPQPMRWLNU47Kh");
    EXPECT_EQ(model.mixType(), 2);
    auto out = model.aesEncryptString("once");
    ASSERT_TRUE(out);
    // The operation clears key and vector, so the model can neither encrypt nor decrypt again; a
    // second text needs a new model.
    EXPECT_TRUE(model.key().isEmpty());
    EXPECT_TRUE(model.vector().isEmpty());
    EXPECT_FALSE(model.aesEncryptString("twice"));
    EXPECT_FALSE(model.aesDecryptData(*out));

    QMXProcessStringModel reader;
    EXPECT_EQ(reader.aesDecryptData(*out), QString("once"));
    // The limit holds for readers too, even for the text that was just read without trouble.
    EXPECT_FALSE(reader.aesDecryptData(*out));
}

TEST_F(QMXProcessStringModelTest, ControlHeaderMatchesTheModelsFields)
{
    for (int i = 0; i < 200; ++i) {
        QMXProcessStringModel model;
        // The length has to be set before the header is made: it is written into it and also
        // bounds the random numbers.
        model.setCryptNum(32);
        auto h = model.createControlString();
        ASSERT_TRUE(h);
        ASSERT_EQ(h->size(), 14);
        QMXProcessStringModel reader;
        // Parsing with a second model proves that the header alone carries all the fields.
        ASSERT_TRUE(reader.parserControlString(*h));
        EXPECT_EQ(reader.appedingNum(), model.appedingNum());
        EXPECT_EQ(reader.mixRange().location, model.mixRange().location);
        EXPECT_EQ(reader.mixRange().length, model.mixRange().length);
        EXPECT_EQ(reader.mixType(), 2);
        EXPECT_EQ(reader.cryptNum(), 32);
        EXPECT_GE(model.appedingNum(), 1);
        // With 32 digits the modulus stays below the length; longer cipher texts allow up to 99.
        EXPECT_LE(model.appedingNum(), 31);
        EXPECT_LE(model.mixRange().location + model.mixRange().length, 31u);
    }
}

TEST_F(QMXProcessStringModelTest, WriterRefusesWhatTheHeaderCannotHold)
{
    QMXProcessStringModel model;
    // Three digits do not make whole bytes. The reader refuses an odd length as well.
    EXPECT_FALSE(model.processString("ABC"));
    // The type has a single hex digit in the header, so 0 to 15 fit while 16 and -1 do not.
    model.setMixType(16);
    EXPECT_FALSE(model.processString(QString(32, u'A')));
    model.setMixType(-1);
    EXPECT_FALSE(model.processString(QString(32, u'A')));
    model.setMixType(1);
    // The refusals above did not use up the model: with a type that fits it still writes.
    auto ok = model.processString(QString(32, u'A'));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->at(7), u'1');
    // The length field has six hex digits and ends at 0xFFFFFF; this text is one digit longer and
    // would need a seventh.
    EXPECT_FALSE(model.processString(QString(0x1000000, u'A')));
    QMXProcessStringModel empty;
    EXPECT_FALSE(empty.parserControlString("0123"));
}

TEST_F(QMXProcessStringModelTest, PlainAesOperations)
{
    // `printf 'hello' | openssl enc -aes-128-cbc -K <hex "8642097531864209">
    //  -iv <hex "QPQPQPMRWLNU47Kh">` and `-aes-256-ecb -K <hex of
    //  "0123456789abcdefghijklmnopqrstuv">`.
    auto aes = QMXProcessStringModel::TripleAES("hello", QMXCryptOperation::Encrypt, "8642097531864209",
                                                "QPQPQPMRWLNU47Kh");
    // One block for five bytes, the same cipher text as in the known text above before its digits
    // were swapped.
    EXPECT_EQ(aes->toHex(), "1138055bdd6b3c4513945628a97ecaf1");
    EXPECT_EQ(QMXProcessStringModel::TripleAES(*aes, QMXCryptOperation::Decrypt, "8642097531864209",
                                               "QPQPQPMRWLNU47Kh"),
              QByteArray("hello"));
    // ECB mode takes no vector: encrypting with "ignored" and decrypting with an empty one still
    // fit together. The key must be 32 bytes long, so "short" is refused rather than filled up.
    auto aes256 = QMXProcessStringModel::Triple256AES("hello", QMXCryptOperation::Encrypt,
                                                      "0123456789abcdefghijklmnopqrstuv", "ignored");
    EXPECT_EQ(aes256->toHex(), "877aea6460dadc9c08ceb2262454da68");
    EXPECT_EQ(QMXProcessStringModel::Triple256AES(*aes256, QMXCryptOperation::Decrypt,
                                                  "0123456789abcdefghijklmnopqrstuv", ""),
              QByteArray("hello"));
    EXPECT_FALSE(QMXProcessStringModel::Triple256AES(*aes256, QMXCryptOperation::Decrypt, "short", ""));
}

TEST_F(QMXProcessStringModelTest, RandomPaddingDigits)
{
    // From nothing to 99, the largest padding that the writer's modulus allows.
    for (qint64 n : {0, 1, 2, 31, 99}) {
        auto s = QMXProcessStringModel::getStringWithLength(n);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->size(), n);
        for (QChar c : *s)
            EXPECT_TRUE(QStringLiteral("0123456789ABCDEF").contains(c));
    }
    // A negative length gives no value, while 0 gives an empty text; callers have to tell the two
    // apart.
    EXPECT_FALSE(QMXProcessStringModel::getStringWithLength(-1));
    EXPECT_EQ(QMXProcessStringModel::getAnCharacter()->size(), 1);
}

}  // namespace
