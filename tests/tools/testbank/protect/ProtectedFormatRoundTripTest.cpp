// The protected format between the client's codec and the bank server's own.
#include "tools/testbank/protect/ProtectedFormat.h"

#include "QMXLibrary/EXT/Crypt/QMXCryptHttpCodec.h"
#include "QMXLibrary/Obj/QMXProcessStringModel.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

using testbank::protect::ProtectedFormat;

namespace {

// The settings scope comes first, so setting changes made during a test end with it.
class ProtectedFormatRoundTripTest : public ::testing::Test {
protected:
    kit::test::SettingsScope settings;
    ProtectedFormat server{"8642097531864209", "QPQPQPMRWLNU47Kh"};

    // Passes no value for the two optional arguments, so the client falls back on its own
    // defaults, which have to agree with the strings given to server.
    static std::optional<QString> clientReads(const std::string& text)
    {
        return QMXProcessStringModel::aesDecryptString(QString::fromStdString(text), std::nullopt, std::nullopt);
    }
};

const QString kTexts[] = {
    "",
    "{\"result\":{\"userName\":\"张三\",\"custNo\":\"100200\"}}",
    QString(5000, u'x'),
};

TEST_F(ProtectedFormatRoundTripTest, ClientBodyIsDecodedByTheServer)
{
    for (const QString& text : kTexts) {
        // Repeated so that a layout which varies from call to call is met in several forms, not
        // just one.
        for (int i = 0; i < 30; ++i) {
            auto body = QMXCryptHttpCodec::protectedBody(text.toUtf8());
            ASSERT_TRUE(body);
            auto decoded = server.decode(body->toStdString());
            ASSERT_TRUE(decoded);
            EXPECT_EQ(QByteArray::fromStdString(*decoded), text.toUtf8());
        }
    }
}

TEST_F(ProtectedFormatRoundTripTest, ServerRepliesAreReadByTheClient)
{
    for (const QString& text : kTexts) {
        for (int i = 0; i < 30; ++i) {
            auto written = server.encode(text.toStdString());
            ASSERT_TRUE(written);
            // The text is placed between the quotes without escaping, so the encoded form must
            // contain no quote or backslash.
            const QByteArray reply = "{\"RSP\":\"" + QByteArray::fromStdString(*written) + "\"}";
            EXPECT_EQ(QMXCryptHttpCodec::replyString(reply), text);
        }
    }
}

TEST_F(ProtectedFormatRoundTripTest, EveryLayoutTheServerMayWriteIsRead)
{
    const std::string plain = "layout check 布局";
    // Five types, four values of m and seven ranges make 140 fixed layouts, which covers edges
    // that chance might miss.
    for (int type : {0, 1, 2, 3, 15}) {
        for (int m : {1, 7, 32, 99}) {
            // Start plus length never exceeds 64: 31 + 33 and 63 + 1 end exactly there, 0 + 64
            // takes the whole span and 0 + 0 takes nothing.
            for (auto [start, length] : {std::pair{0, 0}, {0, 1}, {0, 2}, {5, 30}, {31, 33}, {63, 1}, {0, 64}}) {
                ProtectedFormat::Layout layout{m, start, length, type};
                auto written = server.encode(plain, layout);
                ASSERT_TRUE(written) << type << " " << m << " " << start << " " << length;
                EXPECT_EQ(clientReads(*written), QString::fromStdString(plain))
                    << type << " " << m << " " << start << " " << length;
            }
        }
    }
}

TEST_F(ProtectedFormatRoundTripTest, LowerCaseDigitsFromAPeerAreRead)
{
    auto written = server.encode("abc", ProtectedFormat::Layout{9, 3, 10, 2});
    ASSERT_TRUE(written);
    std::string lower = *written;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(clientReads(lower), QString("abc"));
}

TEST_F(ProtectedFormatRoundTripTest, ServerRefusesMalformedTexts)
{
    auto good = QMXCryptHttpCodec::protectedBody("x");
    ASSERT_TRUE(good);
    const std::string g = good->toStdString();
    std::string badDigit = g;
    // Position 20 lies behind the 14 leading characters, so the bad digit falls in the part that
    // follows them.
    badDigit[20] = 'Z';
    // The cuts leave 13 characters, one fewer than the leading 14, and then 30. The last text
    // keeps its full length, since 1 + 7 + 6 = 14, but overwrites the first character and the six
    // before position 14.
    for (const std::string& bad : {std::string(), g.substr(0, 13), g.substr(0, 14 + 16), badDigit,
                                   std::string("0") + g.substr(1, 7) + "FFFFFF" + g.substr(14)})
        EXPECT_FALSE(server.decode(bad)) << bad;
}

}  // namespace
