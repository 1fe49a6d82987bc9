/*
 * Sets up a bank and a client program for each test inside one temporary folder and takes them
 * down again. The bank must be started first, because the client's settings begin with those the
 * bank hands out. A restart ends the running client and starts another in the same folder, while
 * the bank keeps running with whatever was scripted on it.
 */
#include "tests/system/SystemTest.h"

#include <QDir>

const QStringList SystemTest::kTabs{"我的最爱", "手机银行", "生活助手", "更多服务"};

QString SystemTest::screen(const QString& name)
{
    QDir().mkpath(QMX_SCREENS_DIR);
    return QDir(QMX_SCREENS_DIR).filePath(name + ".png");
}

void SystemTest::SetUp() { startBank(); }

void SystemTest::startBank(const QStringList& arguments)
{
    ASSERT_TRUE(dir_.isValid());
    bank_ = std::make_unique<BankProcess>(dir_.filePath("bank"));
    ASSERT_TRUE(bank_->start(arguments)) << bank_->errors().toStdString();
}

void SystemTest::TearDown()
{
    // A client the test has already quit is skipped, so its exit code is not asked for twice.
    if (client_ && client_->running()) {
        // A client that crashed or hung fails here, with its log.
        EXPECT_EQ(client_->quit(), 0) << client_->output().toStdString();
    }
    client_.reset();
    bank_.reset();
}

::testing::AssertionResult SystemTest::startClient(const QJsonObject& more, const QStringList& arguments)
{
    QJsonObject settings = bank_->clientSettings();
    // The bank's activity pop-up would cover the tabs these roads walk.
    settings[QStringLiteral("home")] = QJsonObject{{QStringLiteral("activityPopup"), false}};
    // Merges group by group instead of replacing whole groups: {"home": {"x": 1}} adds x and keeps
    // activityPopup false. On the same key the caller's value wins, and objects nested deeper are
    // replaced whole.
    for (auto it = more.begin(); it != more.end(); ++it) {
        QJsonObject group = settings.value(it.key()).toObject();
        const QJsonObject extra = it.value().toObject();
        for (auto e = extra.begin(); e != extra.end(); ++e)
            group[e.key()] = e.value();
        settings[it.key()] = group;
    }
    client_ = std::make_unique<ClientProcess>(dir_.filePath("client"));
    if (!client_->start(settings, home(), arguments))
        return ::testing::AssertionFailure() << "the client did not come up:\n" << client_->output().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SystemTest::restartClient(const QJsonObject& more)
{
    // The old client must have ended with 0 before the new one starts, so what it stored on a
    // regular exit is there for the next start.
    if (client_) {
        const int code = client_->quit();
        if (code != 0)
            return ::testing::AssertionFailure() << "the client ended with " << code << ":\n"
                                                 << client_->output().toStdString();
    }
    return startClient(more);
}
