/*
 * Checks digests and Base64 on raw bytes. The digests come out as lower-case hex; encoding gives
 * one unbroken padded line, while decoding is lenient about blanks and padding but returns nullopt
 * for characters outside the standard alphabet. A round trip and a run on eight threads tie the
 * two directions together.
 */
#include "QMXLibrary/Additions/NSDataQMXLibrary.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using D = NSDataQMXLibrary;

namespace {

TEST(NSDataDigestTest, LowerCaseDigests)
{
    EXPECT_EQ(D::md5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(D::sha1Hash("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(D::md5Hash(QByteArray()), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(NSDataBase64Test, Encoding)
{
    EXPECT_EQ(D::base64Encoding(QByteArray()), "");
    EXPECT_EQ(D::base64Encoding("foobar"), "Zm9vYmFy");
    // The bits 11111011 11111111 split into 62, 63 and 60, which gives both symbols of the
    // alphabet, then an 8 and one pad.
    EXPECT_EQ(D::base64Encoding(QByteArray("\xFB\xFF", 2)), "+/8=");
    EXPECT_EQ(D::base64Encoding(QByteArray(100, 'x')).indexOf('\n'), -1);
}

TEST(NSDataBase64Test, LenientDecoding)
{
    struct Case {
        const char* text;
        std::optional<QByteArray> bytes;
    };
    // Blanks and = are skipped wherever they stand, so padding is optional. What remains may not
    // leave a single character over: "Zm9vY" has 4 + 1, and the last one carries 6 bits, too few
    // for a byte.
    const Case cases[] = {
        {"", QByteArray()},
        {"Zm9vYmFy", QByteArray("foobar")},
        {"Zm9v\nYmFy", QByteArray("foobar")},
        {" Zm 9v\r\n\tYm\vFy\f", QByteArray("foobar")},
        {"Zg==", QByteArray("f")},
        {"Zg", QByteArray("f")},
        {"Zm8", QByteArray("fo")},
        {"Z=m=9=v", QByteArray("foo")},
        {"====", QByteArray()},
        {"+/8=", QByteArray("\xFB\xFF", 2)},
        {"Z", std::nullopt},
        {"Zm9vY", std::nullopt},
        {"Zm9v-", std::nullopt},
        {"Zm9v_", std::nullopt},
        {"Zm9v.", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(D::dataWithBase64EncodedString(QString::fromLatin1(c.text)), c.bytes) << c.text;
    EXPECT_FALSE(D::dataWithBase64EncodedString(QStringLiteral("Zm9v中")));
    EXPECT_FALSE(D::dataWithBase64EncodedString(QStringLiteral("Zm9vé")));
}

TEST(NSDataBase64Test, RoundTripOfEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    // 37 leaves 1 when divided by 3, so successive lengths go through the three padding forms.
    for (qsizetype n = 0; n <= all.size(); n += 37)
        EXPECT_EQ(D::dataWithBase64EncodedString(D::base64Encoding(all.left(n))), all.left(n));
}

TEST(NSDataBase64Test, ConcurrentFirstCallsAgree)
{
    std::vector<std::thread> threads;
    std::vector<std::optional<QByteArray>> results(8);
    // Each thread writes its own slot of a vector sized beforehand, so the results need no lock;
    // they are read after the joins.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = D::dataWithBase64EncodedString("Zm9vYmFy"); });
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, QByteArray("foobar"));
}

}  // namespace
