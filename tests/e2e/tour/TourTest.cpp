// The client program's tour on the offscreen platform against the bank
// program: every screen is reached and drawn, and the index shows each.
#include "tests/support/BankProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

// Every screen of the walk, by the name of its picture.
const char* const kScreens[] = {
    "activity-advert", "tab-favorites", "tab-bank", "tab-life", "tab-more",
    "calculators", "calculator-lump-sum", "calculator-instalments", "calculator-notice", "calculator-loans",
    "calculator-foreign", "calculator-housing-fund", "money-kinds",
    "finance-tools", "rates-loans", "rates-deposits", "exchange-rates", "finance-menu",
    "news", "news-list", "news-detail", "news-notices",
    "branch-search", "branch-detail", "map",
    "page-enterprise", "page-welcome", "page-accounts", "page-transfer", "page-sign",
    "shop-search", "shop-detail", "page-recharge", "city-list", "city-picker",
    "safety-tips", "contact", "weixin", "settings", "menu-settings",
    "qr-create", "qr-name-card", "qr-pay-scan", "qr-receipt-scan", "qr-capture-scan", "qr-capture-receipt",
    "login", "binding",
};

// SetUp starts a bank and writes a settings file that points the client at it, with its CA file
// and server certificate. The test then runs one client through the whole tour and judges it by
// what it leaves behind: exit code, pictures and index.
class TourTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::optional<BankProgram> bank;
    QString settingsFile;

    void SetUp() override
    {
        bank.emplace(QMX_BANK_PROGRAM, dir.path(), 300);
        const QJsonObject info = bank->info();
        ASSERT_FALSE(info.value("baseUrl").toString().isEmpty());
        const QJsonObject settings{{"server", QJsonObject{{"productionBase", info.value("baseUrl")}}},
                                   {"net", QJsonObject{{"caFiles", QJsonArray{info.value("caFile")}}}},
                                   {"crypto", QJsonObject{{"serverCertificate", info.value("serverCertificate")}}}};
        // The file is closed and flushed when s goes out of scope at the end of SetUp, before the
        // client is started; its path lives on in settingsFile.
        QFile s(dir.filePath("settings.json"));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(QJsonDocument(settings).toJson());
        settingsFile = s.fileName();
    }

    void TearDown() override { bank.reset(); }
};

TEST_F(TourTest, EveryScreenIsReachedDrawnAndShownInTheIndex)
{
    QDir out(QMX_TOUR_DIR);
    // Pictures and an index from an earlier run would satisfy the checks below, so the folder is
    // cleared first.
    out.removeRecursively();
    QProcess client;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Chromium draws without a GPU, which the offscreen platform does not offer it.
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // The two sanitizer variables matter just in builds with AddressSanitizer or LeakSanitizer.
    // This one stops reports about a delete whose size or form differs from its new.
    env.insert("ASAN_OPTIONS", "new_delete_type_mismatch=0");
    // The two literals are joined by the compiler, so QMX_CHROMIUM_LSAN must be a string literal.
    env.insert("LSAN_OPTIONS", "suppressions=" QMX_CHROMIUM_LSAN);
    client.setProcessEnvironment(env);
    // With the channels merged, readAll() below returns both streams, in order, for the failure
    // messages.
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QMX_CLIENT_PROGRAM,
                 {"--settings", settingsFile, "--home", dir.filePath("home"), "--tour", out.path()});
    // The limit of 200 seconds covers the tour as a whole, not one screen.
    ASSERT_TRUE(client.waitForFinished(200000));
    const QString output = QString::fromUtf8(client.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    ASSERT_EQ(client.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(client.exitCode(), 0) << output.toStdString();

    QFile indexFile(out.filePath("index.html"));
    ASSERT_TRUE(indexFile.open(QIODevice::ReadOnly));
    const QString index = QString::fromUtf8(indexFile.readAll());
    // The checks in the loop are not fatal, so one run names each screen that is missing.
    for (const char* screen : kScreens) {
        const QString png = QString::fromLatin1(screen) + ".png";
        const QImage picture(out.filePath(png));
        EXPECT_FALSE(picture.isNull()) << screen;
        EXPECT_GE(picture.width(), 320) << screen;
        // The whole attribute is searched for, with its quotes: a bare "settings.png" would also
        // be found inside "menu-settings.png".
        EXPECT_TRUE(index.contains("src=\"" + png + "\"")) << screen;
    }
}

}  // namespace
