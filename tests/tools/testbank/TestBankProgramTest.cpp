// The bank as a program: it tells where it listens and ends with its parent.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Polls (bounded) for a condition on something outside this process.
bool eventually(const std::function<bool()>& pred, double seconds)
{
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One more check after the deadline catches a condition that came true during the last sleep,
    // and gives a limit of 0 seconds one try.
    return pred();
}

TEST(TestBankProgram, WritesItsPortsAndEndsWhenItsParentEnds)
{
    QTemporaryDir dir;
    const QString portFile = dir.filePath("bank.json");
    // A shell is the parent; it ends once the port file is there.
    const QString script = QString("'%1' --port-file '%2' --state-dir '%3' --max-seconds 60 >/dev/null & "
                                   "i=0; while [ ! -f '%2' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; cat '%2'")
                               .arg(TESTBANK_PROGRAM, portFile, dir.path());
    QProcess shell;
    shell.start("sh", {"-c", script});
    // The shell looks for the port file up to 200 times at 0.05 seconds, about 10 seconds in all,
    // which fits within this limit. The bank's own output goes to /dev/null, so what is read below
    // is the port file alone.
    ASSERT_TRUE(shell.waitForFinished(15000));
    const QJsonObject info = QJsonDocument::fromJson(shell.readAllStandardOutput()).object();
    // toInt() gives 0 for a missing key and for output that is not JSON, so these checks also fail
    // when the file was never written.
    EXPECT_GT(info.value("port").toInt(), 0);
    EXPECT_GT(info.value("untrustedPort").toInt(), 0);
    EXPECT_GT(info.value("wrongNamePort").toInt(), 0);
    EXPECT_TRUE(info.value("baseUrl").toString().endsWith("/ent_bank"));
    EXPECT_TRUE(QFile::exists(info.value("caFile").toString()));
    EXPECT_TRUE(QFile::exists(info.value("serverCertificate").toString()));
    // The bank removes its port file as it ends.
    EXPECT_TRUE(eventually([&] { return !QFile::exists(portFile); }, 10)) << "the bank outlived its parent";
}

TEST(TestBankProgram, RefusesAStretchStartOutOfRangeAtStartUp)
{
    QTemporaryDir dir;
    QFile settings(dir.filePath("settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"kemble": {"keyStretchStart": 41}})");
    // Closing writes out the buffered text before the program is started and reads the file.
    settings.close();
    QProcess bank;
    // The environment set on a process replaces the inherited one, so the new variable is added to
    // a copy of the current one.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QMX_SETTINGS", settings.fileName());
    bank.setProcessEnvironment(env);
    bank.start(TESTBANK_PROGRAM, {"--port-file", dir.filePath("bank.json"), "--state-dir", dir.path()});
    // A program that accepted the value would keep running and fail here.
    ASSERT_TRUE(bank.waitForFinished(15000));
    EXPECT_EQ(bank.exitCode(), 2);
    const QString error = QString::fromUtf8(bank.readAllStandardError());
    EXPECT_TRUE(error.contains("setting kemble.keyStretchStart is 41")) << error.toStdString();
    // No port file may be left, since its presence is what tells a waiting parent that the bank is
    // listening.
    EXPECT_FALSE(QFile::exists(dir.filePath("bank.json")));
}

}  // namespace
