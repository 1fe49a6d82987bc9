// The real client program on the offscreen platform against the bank
// program over TLS on loopback: it starts, makes its first exchange and draws
// its first screen.
#include "tests/support/BankProgram.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test gets a fresh folder and its own bank process. runClient() writes the settings file,
// runs the client to its end and hands back the exit code, which the tests tell apart: 0 for a
// finished start, 1 for an exchange not done, 2 for refused settings.
class StartTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::optional<BankProgram> bank;
    QJsonObject info;

    void SetUp() override
    {
        bank.emplace(QMX_BANK_PROGRAM, dir.path(), 120);
        info = bank->info();
        // A fatal failure in SetUp keeps the test body from running, so no client starts without a
        // bank address.
        ASSERT_FALSE(info.value("baseUrl").toString().isEmpty());
    }

    // The bank is stopped here, before dir and the folder the bank was given are removed with the
    // fixture.
    void TearDown() override { bank.reset(); }

    // Returns -1 when the settings cannot be written or the client does not end within 60 seconds;
    // output is then left untouched.
    int runClient(const QJsonObject& settings, QString* output)
    {
        QFile s(dir.filePath("settings.json"));
        if (!s.open(QIODevice::WriteOnly))
            return -1;
        s.write(QJsonDocument(settings).toJson());
        // Closing flushes the text, so the client reads a complete file.
        s.close();
        QProcess client;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        client.setProcessEnvironment(env);
        client.start(QMX_CLIENT_PROGRAM, {"--settings", s.fileName(), "--home", dir.filePath("home"), "--snapshot",
                                          dir.filePath("start.png"), "--snapshot-after", "20"});
        if (!client.waitForFinished(60000))
            return -1;
        *output = QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
        return client.exitCode();
    }
};

TEST_F(StartTest, ClientStartsAndFetchesTheDepositRatesFromTheBank)
{
    QString output;
    QJsonObject settings{{"server", QJsonObject{{"productionBase", info.value("baseUrl")}}},
                         {"net", QJsonObject{{"caFiles", QJsonArray{info.value("caFile")}}}}};
    ASSERT_EQ(runClient(settings, &output), 0) << output.toStdString();
    QImage shot(dir.filePath("start.png"));
    // A null picture has width 0, and 0 % 320 is 0, so the width check below would pass without
    // this one.
    ASSERT_FALSE(shot.isNull());
    // Any whole scale of the 320 wide screen passes: 640 leaves 0, while 750 leaves 110.
    EXPECT_EQ(shot.width() % 320, 0);
    // The bar across the top is the bank's red, as the tab screens' navigation
    // bar picture paints it.
    const QImage bar(QStringLiteral(QMX_RESOURCES_DIR "/images/nav_bg.png"));
    ASSERT_FALSE(bar.isNull());
    const QColor red = bar.pixelColor(bar.width() / 2, bar.height() / 2);
    // The reference colour is checked first, so that a changed picture file cannot make the
    // comparison below pass with another colour.
    EXPECT_GT(red.red(), 0xC0);
    EXPECT_LT(red.green(), 0x40);
    EXPECT_LT(red.blue(), 0x40);
    EXPECT_EQ(shot.pixelColor(5, 5), red);
}

TEST_F(StartTest, ClientThatDoesNotTrustTheBankMakesNoExchange)
{
    QString output;
    // The address is right and just the list of CA files is empty, so the failure comes from the
    // certificate.
    QJsonObject settings{{"server", QJsonObject{{"productionBase", info.value("baseUrl")}}},
                         {"net", QJsonObject{{"caFiles", QJsonArray{}}}}};
    EXPECT_EQ(runClient(settings, &output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("not done"));
}

TEST_F(StartTest, ClientRefusesWholeNumberSettingsOutOfRangeAtStartUp)
{
    QString output;
    // Three bad values go in together, and each must be named in the output, so the client may not
    // stop at the first. 1e300 is far beyond any integer type and has to be refused as a number,
    // not cut down to fit.
    QJsonObject settings{{"kemble", QJsonObject{{"keyStretchStart", 41}}},
                         {"keyboard", QJsonObject{{"disturbAfter", 3}, {"disturbBefore", 1e300}}}};
    EXPECT_EQ(runClient(settings, &output), 2) << output.toStdString();
    EXPECT_TRUE(output.contains("setting kemble.keyStretchStart is 41")) << output.toStdString();
    EXPECT_TRUE(output.contains("setting keyboard.disturbAfter is 3")) << output.toStdString();
    EXPECT_TRUE(output.contains("setting keyboard.disturbBefore is 1e+300")) << output.toStdString();
    // The folder is new for this test, so a missing picture shows that this run drew none.
    EXPECT_FALSE(QFile::exists(dir.filePath("start.png")));
}

}  // namespace
