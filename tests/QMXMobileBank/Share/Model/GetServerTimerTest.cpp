// The server-time exchange against the local bank's "common/sysdate.do" in
// each of its modes, through the scripted connection on the manual clock.
#include "QMXMobileBank/Share/Model/GetServerTimer.h"

#include "kit/test/ManualClockScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/server/ServerTimeServices.h"
#include "tools/testbank/server/TestBank.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <vector>

using qmxtest::ScriptedBank;
using testbank::ServerTimeServices;
using Mode = testbank::ServerTimeServices::Mode;

namespace {

// Fourteen digits, the form that readReply() accepts; the table in the last test shows that
// thirteen digits or a trailing letter are refused.
const std::string kTime = "20261226203015";

// handed collects the times passed to the callback. It is a list and not a single value, so a
// callback that runs twice is noticed.
class GetServerTimerTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    kit::test::SettingsScope settings;
    ScriptedBank scripted;
    kit::test::RecordingAlertScope alerts;
    std::vector<QString> handed;

    void SetUp() override
    {
        scripted.configureClient();
        scripted.reset();
    }
    // Installs the mode before asking, then lets the exchange finish, so handed and the alerts can
    // be read right after the call. A failed assertion here leaves ask() but not the test that
    // called it.
    void ask(Mode mode)
    {
        ServerTimeServices::install(scripted.bank(), mode, kTime);
        GetServerTimer::getServerTime([this](const QString& t) { handed.push_back(t); });
        ASSERT_TRUE(scripted.settle());
    }
    // Gives null when no alert is up, which the rows without a message rely on.
    const kit::core::AlertSpec* alert()
    {
        const auto* top = alerts.alerts().top();
        return top ? &top->alert : nullptr;
    }
};

TEST_F(GetServerTimerTest, TheRequestIsAPostWithoutABody)
{
    ask(Mode::Good);
    const auto seen = scripted.bank().requestsFor(ServerTimeServices::service);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_TRUE(seen[0].body.empty());
    std::string type;
    // HTTP header names ignore case, so the name is compared that way and not looked up by its
    // exact spelling.
    for (const auto& [name, value] : seen[0].headers)
        if (QString::fromStdString(name).compare(QStringLiteral("Content-Type"), Qt::CaseInsensitive) == 0)
            type = value;
    EXPECT_EQ(type, "application/json;charset=UTF-8");
}

struct ModeRow {
    const char* name;
    Mode mode;
    std::optional<QString> handed;  // the one time handed over
    // Checked separately from the handed time, because the two can differ: a refused reply stores
    // its time in timeStr but hands nothing over.
    QString timeStr;
    std::optional<QString> message;  // the alert's message
};
// Makes the test framework print the row's name for a failing parameter instead of its raw bytes.
// It has to stay in the namespace of ModeRow to be found.
void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.name; }

class ServerTimeModeTest : public GetServerTimerTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(ServerTimeModeTest, OnlyARealTimeIsHandedOverAndOnlyOnce)
{
    const ModeRow& row = GetParam();
    ask(row.mode);
    if (row.handed) {
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0], *row.handed);
    } else {
        EXPECT_TRUE(handed.empty());
    }
    // After a reply without a usable time, the shared object holds the placeholder and not a time
    // from an earlier exchange.
    EXPECT_EQ(GetServerTimer::shareServerTime().timeStr(), row.timeStr);
    if (row.message) {
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title, QStringLiteral("温馨提示"));
        EXPECT_EQ(alert()->message, *row.message);
    } else {
        EXPECT_FALSE(alert());
    }
}

// The last argument names the tests after their rows. Such names may hold just letters, digits and
// underscores and must be unique, hence "no_time" and "not_json".
INSTANTIATE_TEST_SUITE_P(
    Rows, ServerTimeModeTest,
    ::testing::Values(
        ModeRow{"good", Mode::Good, QString::fromStdString(kTime), QString::fromStdString(kTime), std::nullopt},
        ModeRow{"no_time", Mode::NoTime, std::nullopt, GetServerTimer::kPlaceholder, QStringLiteral("服务器异常")},
        ModeRow{"refused", Mode::Refused, std::nullopt, QString::fromStdString(kTime),
                QString::fromUtf8(ServerTimeServices::refusal)},
        ModeRow{"not_json", Mode::NotJson, std::nullopt, GetServerTimer::kPlaceholder, QStringLiteral("服务器异常")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GetServerTimerTest, ADelayedReplyStillArrivesOnce)
{
    // The reply is held back by 5 and the wait allows 30, so the callback has room to arrive.
    ServerTimeServices::install(scripted.bank(), Mode::Delay, kTime, 5);
    GetServerTimer::getServerTime([this](const QString& t) { handed.push_back(t); });
    ASSERT_TRUE(ScriptedBank::runUntil([&] { return !handed.empty(); }, 30));
    // Goes on after the first callback, so a second one would still land in handed and break the
    // comparison.
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(handed, std::vector<QString>{QString::fromStdString(kTime)});
}

TEST_F(GetServerTimerTest, RepliesThatAreNoTimeAreRead)
{
    struct Row {
        const char* text;
        bool object;
        std::optional<QString> time;
    };
    // A time is read from a text of fourteen digits. One digit fewer, a letter at the end, or the
    // same digits as a JSON number give none, though the reply still counts as an object. An array
    // or plain text is no object at all.
    const Row rows[] = {
        {R"({"time":"20261226203015","STATUS":"1"})", true, QStringLiteral("20261226203015")},
        {R"({"time":"2026122620301","STATUS":"1"})", true, std::nullopt},
        {R"({"time":"2026122620301x","STATUS":"1"})", true, std::nullopt},
        {R"({"time":20261226203015,"STATUS":"1"})", true, std::nullopt},
        {R"([{"time":"20261226203015"}])", false, std::nullopt},
        {"plain", false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const GetServerTimer::Reply reply = GetServerTimer::readReply(QString::fromUtf8(row.text));
        EXPECT_EQ(reply.isObject, row.object);
        EXPECT_EQ(reply.time, row.time);
    }
    // The status has to be the text "1"; the number 1 is not accepted, even beside a valid time.
    EXPECT_FALSE(GetServerTimer::readReply(QStringLiteral(R"({"time":"20261226203015","STATUS":1})")).accepted);
}

}  // namespace
