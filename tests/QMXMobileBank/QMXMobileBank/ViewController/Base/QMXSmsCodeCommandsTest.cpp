// The bank web screen's SMS one-time-code commands 27 and 28 on the scripted
// page engine, against the test bank's one-time-code servlets in process on
// the manual clock: the callbacks of each command in their order and form,
// the attempt's time text, every failure reply, replies that come late, and
// commands whose replies cross.
#include "tests/kit/ui/UiFixture.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Base/BankScreenStage.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXSmsCodeCommands.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/test/SettingsScope.h"
#include "tests/tools/testbank/ScriptedOtpBank.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <string>
#include <vector>

using testbank::OtpServlets;
using testbank::Reply;
using testbank::Script;

namespace {

const QString kUser = QStringLiteral("13812345678");
const QString kSerial = QStringLiteral("1000001765432113812345678sms0001");
const std::string kChallenge = "getChallengeServlet";
const std::string kResponse = "sendResponseServlet";
// 2025-02-14 09:30:43 in Shanghai; the first command runs two seconds later.
constexpr double kNow = 1739496643.0;

QString json(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A null user still goes in, as an empty custName, so the page's argument keeps all three keys;
// the no_user_name row relies on this.
QString challengeArgs(const QString& callback, const QString& user = kUser)
{
    return json({{"custName", user}, {"serialNumber", kSerial}, {"callback", callback}});
}

QString responseArgs(const QString& code, const QString& callback)
{
    return json({{"code", code}, {"callback", callback}});
}

// Members are built in the order they are declared, so the references below must follow the
// objects they refer into: servlets_ and waitView_ need otp_, and calls_ needs stage_. The stage
// also goes down before the bank it talks to.
class SmsCodeCommands : public UiTest {
protected:
    kit::test::SettingsScope settings_;
    qmxtest::ScriptedOtpBank otp_;
    OtpServlets& servlets_ = otp_.servlets();
    BankScreenStage stage_;
    QMXNavigationController* nav_ = nullptr;
    // Every script the page was given other than the bridge's reads.
    std::vector<QString>& calls_ = stage_.page().scripts;
    // Record of the wait view, "show" and "hide" in order. No helper clears it, so it covers the
    // whole test, the opening challenge included.
    std::vector<std::string>& waitView_ = otp_.waitView();

    SmsCodeCommands()
    {
        // The start time is set before the screen is shown. The second passed here and the one in
        // open() put the first command at 09:30:45, the time text the tests expect.
        clock_.clock().setNow(kNow);
        nav_ = &stage_.show();
        advance(1);
    }

    QMXBankWebViewController* open()
    {
        QMXBankWebViewController* raw =
            stage_.push(QMXBankWebViewController::screenForPage(QStringLiteral("page/sms.html")), false);
        advance(1);
        return raw;
    }
    // The page raises the event; the bridge reads it at its next tick.
    void raise(const QString& code, const QString& argument)
    {
        // Raising alone does nothing until the clock moves. Each call spends 0.15 seconds of it,
        // which stays well inside the one and two second delays that the crossing tests script.
        stage_.page().raise(code, argument);
        advance(0.1);
        advance(0.05);
    }
    // Lets the screen's exchanges end and their callbacks reach the page.
    void settle()
    {
        // If the top screen is no bank screen the cast gives null, nothing counts as loading and
        // the wait ends at once.
        QMXBankWebViewController* s = dynamic_cast<QMXBankWebViewController*>(nav_->topViewController());
        const auto loading = [s] {
            if (!s)
                return false;
            // Both requests are fetched again at each check and may be null, since each exists
            // only once its command has sent something.
            const QMXSmsCodeCommands& c = s->smsCodeCommands();
            return (c.messageRequest() && c.messageRequest()->isLoading()) ||
                   (c.messageRequestSubmit() && c.messageRequestSubmit()->isLoading());
        };
        // A fatal failure here leaves only this helper; the test that called it goes on, so its
        // later checks may fail as well.
        ASSERT_TRUE(qmxtest::ScriptedBank::runUntil([&] { return !loading(); }, 30));
        advance(0.05);
    }
    testbank::TestBank& bank() { return otp_.bank(); }
    kit::test::RecordingAlertPresenter& alerts() { return stage_.alerts(); }
    // Read this after a challenge. The row that sends an answer without one uses a fixed code
    // instead.
    QString code() { return otp_.lastCode(kUser); }
    static QString messageValue(const testbank::RecordedRequest& r, const QString& name)
    {
        return qmxtest::ScriptedOtpBank::messageValue(r, name);
    }
    // A challenge answered on the screen: its callbacks taken out of the record.
    void challenge(QMXBankWebViewController& s, const QString& callback = QStringLiteral("onCode"))
    {
        raise("27", challengeArgs(callback));
        settle();
        // passStr is the sign of a usable challenge. challenge_data alone is not enough, because
        // it can be filled while the keys that came with it could not be unwrapped.
        ASSERT_FALSE(s.smsCodeCommands().passStr().isEmpty());
        // Only the page calls are dropped, so a test can compare calls_ with its own command's
        // callbacks. Alerts and wait view entries stay.
        calls_.clear();
    }
};

TEST_F(SmsCodeCommands, AChallengeCallsThePageWithItsTextThenWithOneAndTheErrorCode)
{
    QMXBankWebViewController* s = open();
    raise("27", challengeArgs("onCode"));
    // The callback name is set as soon as the command is read, before the reply has come.
    EXPECT_EQ(s->callMethod(), "onCode");
    ASSERT_NE(s->smsCodeCommands().messageRequest(), nullptr);
    settle();

    const QMXSmsCodeCommands& c = s->smsCodeCommands();
    ASSERT_EQ(c.challenge_data().size(), 16);
    // The order matters: the page gets the challenge text first, then '1' for success with an
    // empty error code.
    EXPECT_EQ(calls_, (std::vector<QString>{"onCode('" + c.challenge_data() + "')", "onCode('1','')"}));
    EXPECT_EQ(c.passStr(), c.challenge_data());
    EXPECT_EQ(c.key_main().size(), 24);
    EXPECT_EQ(c.key_sec().size(), 24);
    EXPECT_EQ(c.user_name(), kUser);
    // 09:30:43 plus the two seconds spent on opening gives 45; the fraction of a second that
    // raise() adds is dropped.
    EXPECT_EQ(c.timeStr(), "20250214093045");

    const auto sent = bank().requestsFor(kChallenge);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // The body is empty, so the fields checked below travel elsewhere in the request, although it
    // is a POST.
    EXPECT_EQ(sent[0].body, "");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(messageValue(sent[0], "kemble_user_name"), kUser);
    EXPECT_EQ(messageValue(sent[0], "kemble_serial_number"), kSerial);
    EXPECT_EQ(messageValue(sent[0], "kemble_init_time"), "20250214093045");
    EXPECT_TRUE(alerts().shown().empty());
    // One command shows the wait view once and hides it once.
    EXPECT_EQ(waitView_, (std::vector<std::string>{"show", "hide"}));
}

// The time text marks an attempt: it is set by the first challenge, reused by further challenges
// and by the answer, and cleared when a code is accepted.
TEST_F(SmsCodeCommands, TheCodeFromTheSmsIsAcceptedAndTheNextChallengeStartsANewAttempt)
{
    QMXBankWebViewController* s = open();
    challenge(*s);
    // A second challenge of the same attempt, a minute later, keeps the time text.
    advance(60);
    challenge(*s);
    // code() is read after the second challenge, so the answer carries the code that belongs to
    // the latest one.
    raise("28", responseArgs(code(), "onResult"));
    EXPECT_EQ(s->callMethod(), "onResult");
    settle();
    EXPECT_EQ(calls_, std::vector<QString>{"onResult('true')"});
    EXPECT_EQ(s->smsCodeCommands().verification_result(), "true");
    // Clearing the time text is what makes the next challenge take a fresh time.
    EXPECT_TRUE(s->smsCodeCommands().timeStr().isEmpty());

    const auto challenges = bank().requestsFor(kChallenge);
    const auto responses = bank().requestsFor(kResponse);
    ASSERT_EQ(challenges.size(), 2u);
    ASSERT_EQ(responses.size(), 1u);
    // The requests are a minute apart, so equal texts prove that the time was kept and not read
    // from the clock again.
    EXPECT_EQ(messageValue(challenges[1], "kemble_init_time"), messageValue(challenges[0], "kemble_init_time"));
    EXPECT_EQ(messageValue(responses[0], "kemble_init_time"), messageValue(challenges[0], "kemble_init_time"));
    EXPECT_EQ(messageValue(responses[0], "kemble_user_name"), kUser);
    EXPECT_EQ(responses[0].header("Content-Type"), "application/json;charset=UTF-8");

    advance(60);
    challenge(*s);
    const auto after = bank().requestsFor(kChallenge);
    ASSERT_EQ(after.size(), 3u);
    // Two waits of 60 seconds after 09:30:45 give 09:32:45, the time of this challenge and not of
    // the first.
    EXPECT_EQ(messageValue(after[2], "kemble_init_time"), "20250214093245");
    EXPECT_TRUE(alerts().shown().empty());
}

TEST_F(SmsCodeCommands, ARefusedCodeIsPassedOnAndTheAttemptKeepsItsTimeText)
{
    QMXBankWebViewController* s = open();
    challenge(*s);
    const QString time = s->smsCodeCommands().timeStr();
    // The code must be wrong whatever the bank has sent: "000000" is used unless that is the real
    // code, and then "111111".
    raise("28", responseArgs(code() == "000000" ? "111111" : "000000", "onResult"));
    settle();
    EXPECT_EQ(calls_, std::vector<QString>{"onResult('false')"});
    // A refusal leaves the attempt open, so another answer would still carry the same time text.
    EXPECT_EQ(s->smsCodeCommands().timeStr(), time);
    EXPECT_TRUE(alerts().shown().empty());
}

TEST_F(SmsCodeCommands, AnArgumentThatIsNotAnObjectChangesNothingAndSendsNothing)
{
    QMXBankWebViewController* s = open();
    // A marker value: if either command stored a callback name before checking its argument, this
    // text would be lost.
    s->setCallMethod("before");
    for (const char* code : {"27", "28"}) {
        // The second argument is valid JSON but an array, so parsing alone is not enough to accept
        // it; the third is a null string.
        for (const QString& argument : {QStringLiteral("not json"), QStringLiteral("[\"onCode\"]"), QString()}) {
            raise(code, argument);
            settle();
        }
    }
    EXPECT_EQ(s->callMethod(), "before");
    EXPECT_TRUE(s->smsCodeCommands().timeStr().isEmpty());
    // No request object is even created, so the argument is checked before any sending is
    // prepared.
    EXPECT_EQ(s->smsCodeCommands().messageRequest(), nullptr);
    EXPECT_EQ(s->smsCodeCommands().messageRequestSubmit(), nullptr);
    EXPECT_TRUE(bank().requestsFor(kChallenge).empty());
    EXPECT_TRUE(bank().requestsFor(kResponse).empty());
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(waitView_.empty());
}

// One way for command 27 to fail. The arrange step runs after the screen is open and before the
// command is raised, so it affects only the challenge exchange.
struct ChallengeFailure {
    const char* name;
    std::function<void(testbank::TestBank&, OtpServlets&)> arrange;
    QString user;
    // What the page is called with, in order; empty: the network alert instead.
    std::vector<QString> calls;
};

class SmsChallengeFailure : public SmsCodeCommands, public ::testing::WithParamInterface<ChallengeFailure> {};

TEST_P(SmsChallengeFailure, ThePageHearsNoneWasSentOrTheNetworkAlertShows)
{
    const ChallengeFailure& row = GetParam();
    QMXBankWebViewController* s = open();
    row.arrange(bank(), servlets_);
    raise("27", challengeArgs("onCode", row.user));
    settle();
    // A challenge text that came with keys the device cannot unwrap is passed on too.
    std::vector<QString> expected = row.calls;
    // Whether a text arrives depends on the reply, so the expected list is built from what the
    // screen holds. With unusable keys, for example, the page can hear the text first and then
    // onCode('0','').
    if (!s->smsCodeCommands().challenge_data().isEmpty())
        expected.insert(expected.begin(), "onCode('" + s->smsCodeCommands().challenge_data() + "')");
    EXPECT_EQ(calls_, expected);
    // Even when a challenge text was passed on, passStr stays empty, so a later answer cannot be
    // built on it.
    EXPECT_TRUE(s->smsCodeCommands().passStr().isEmpty());
    if (row.calls.empty()) {
        ASSERT_EQ(alerts().shown().size(), 1u);
        EXPECT_EQ(alerts().top()->alert.title, "温馨提示");
        EXPECT_EQ(alerts().top()->alert.message, "链接服务器失败!");
    } else {
        EXPECT_TRUE(alerts().shown().empty());
    }
    // The wait view must end hidden after a failure too, or the screen would stay covered.
    EXPECT_EQ(waitView_.back(), "hide");
}

// The rows fall into three groups. A reply with an error code gives '0' and that code, a reply
// that cannot be used gives '0' and an empty code, and a closed connection gives no call but the
// alert. The row names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, SmsChallengeFailure,
    ::testing::Values(
        ChallengeFailure{"error_without_challenge",
                         [](auto&, OtpServlets& o) { o.setFault(OtpServlets::Fault::ErrorWithoutChallenge); }, kUser,
                         {"onCode('0','E900')"}},
        // No user name, no message: the service cannot read the request.
        ChallengeFailure{"no_user_name", [](auto&, auto&) {}, QString(), {"onCode('0','E001')"}},
        ChallengeFailure{"not_base64", [](auto&, OtpServlets& o) { o.setFault(OtpServlets::Fault::NotBase64); }, kUser,
                         {"onCode('0','')"}},
        ChallengeFailure{"no_keys", [](auto&, OtpServlets& o) { o.setFault(OtpServlets::Fault::NoKeys); }, kUser,
                         {"onCode('0','')"}},
        ChallengeFailure{"keys_unusable", [](auto&, OtpServlets& o) { o.setFault(OtpServlets::Fault::WrongWrapKey); },
                         kUser, {"onCode('0','')"}},
        ChallengeFailure{"garbled", [](testbank::TestBank& b, auto&) { b.script(kChallenge, Script::garbled()); }, kUser,
                         {"onCode('0','')"}},
        ChallengeFailure{"connection_closed", [](testbank::TestBank& b, auto&) { b.script(kChallenge, Script::close()); },
                         kUser, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Results of one reply must not leak into the next, in either direction: first good then failed,
// then failed then good.
TEST_F(SmsCodeCommands, AFailedChallengeAfterAGoodOneReportsOnlyItsOwnReply)
{
    QMXBankWebViewController* s = open();
    challenge(*s);
    servlets_.setFault(OtpServlets::Fault::ErrorWithoutChallenge);
    raise("27", challengeArgs("onCode"));
    settle();
    // A single call shows that the earlier challenge text is not sent to the page again.
    EXPECT_EQ(calls_, std::vector<QString>{"onCode('0','E900')"});
    EXPECT_TRUE(s->smsCodeCommands().key_main().isEmpty());
    // The error code does not outlive the next good reply either.
    servlets_.setFault(OtpServlets::Fault::None);
    calls_.clear();
    raise("27", challengeArgs("onCode"));
    settle();
    // The count is checked fatally because the next line reads the second entry.
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[1], "onCode('1','')");
}

// One way for command 28 to fail. An absent call means that the page hears nothing and the alert
// shows, which is different from a call with 'false'.
struct ResponseFailure {
    const char* name;
    std::function<void(testbank::TestBank&)> arrange;
    bool challengeFirst;
    // What the page is called with; none: the network alert instead.
    std::optional<QString> call;
};

class SmsResponseFailure : public SmsCodeCommands, public ::testing::WithParamInterface<ResponseFailure> {};

TEST_P(SmsResponseFailure, ThePageHearsTheCodeWasNotAcceptedOrTheNetworkAlertShows)
{
    const ResponseFailure& row = GetParam();
    QMXBankWebViewController* s = open();
    if (row.challengeFirst)
        challenge(*s);
    row.arrange(bank());
    // Without a challenge the bank has sent no code to read, so a fixed one stands in.
    raise("28", responseArgs(row.challengeFirst ? code() : QStringLiteral("123456"), "onResult"));
    settle();
    // The answer goes out even when no challenge came before it; the refusal is left to the
    // service.
    EXPECT_EQ(bank().requestsFor(kResponse).size(), 1u);
    if (row.call) {
        EXPECT_EQ(calls_, std::vector<QString>{*row.call});
        EXPECT_TRUE(alerts().shown().empty());
    } else {
        EXPECT_TRUE(calls_.empty());
        ASSERT_EQ(alerts().shown().size(), 1u);
        EXPECT_EQ(alerts().top()->alert.message, "链接服务器失败!");
    }
    EXPECT_EQ(waitView_.back(), "hide");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SmsResponseFailure,
    ::testing::Values(
        // Without a challenge the response text is empty and the service refuses it.
        ResponseFailure{"no_challenge", [](auto&) {}, false, QStringLiteral("onResult('false')")},
        ResponseFailure{"garbled", [](testbank::TestBank& b) { b.script(kResponse, Script::garbled()); }, true,
                        QStringLiteral("onResult('false')")},
        ResponseFailure{"no_result", [](testbank::TestBank& b) {
                            // This reply is well formed but carries only an error code and no
                            // result. The page hears 'false', as it does for a garbled reply.
                            b.script(kResponse, Script::replyWith(Reply::text(OtpServlets::encodeUrl(
                                "<?xml version=\"1.0\"?><maps><key name=\"kemble_error_code\">RTAwMQ..</key></maps>"))));
                        }, true, QStringLiteral("onResult('false')")},
        ResponseFailure{"connection_closed", [](testbank::TestBank& b) { b.script(kResponse, Script::close()); }, true,
                        std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The shared callback name changes with each command, so a reply must use the name its own command
// came with. Here callMethod goes from onCode to onReturn to onResult before the challenge reply
// arrives.
TEST_F(SmsCodeCommands, EachReplyCallsTheCallbackOfItsOwnCommand)
{
    QMXBankWebViewController* s = open();
    // The challenge is asked first but delayed by 2, the answer by 1. With 0.15 seconds per raise
    // the answer's reply comes first, and the replies cross.
    bank().script(kChallenge, Script::delay(2, 1));
    bank().script(kResponse, Script::delay(1, 1));
    raise("27", challengeArgs("onCode"));
    // A command that sets the shared callback name runs before the reply.
    QMXMBankGlobal::sharedData().setJS(QStringLiteral("remembered()"));
    raise("30", json({{"callback", "onReturn"}}));
    EXPECT_EQ(s->callMethod(), "onReturn");
    raise("28", responseArgs("123456", "onResult"));
    EXPECT_EQ(s->callMethod(), "onResult");
    settle();
    const QString text = s->smsCodeCommands().challenge_data();
    // The last two calls still go to onCode, although callMethod has been onResult since the
    // answer was raised.
    EXPECT_EQ(calls_, (std::vector<QString>{"onReturn('remembered()')", "onResult('false')", "onCode('" + text + "')",
                                            "onCode('1','')"}));
}

// One answer may be under way at a time. The second is dropped without a callback of its own, and
// the first still reports to the name it was sent with.
TEST_F(SmsCodeCommands, ASecondAnswerWhileOneIsUnderWayIsNotSent)
{
    QMXBankWebViewController* s = open();
    challenge(*s);
    bank().script(kResponse, Script::delay(2, 1));
    raise("28", responseArgs(code(), "onResult"));
    raise("28", responseArgs(code(), "onSecond"));
    // The shared name changes even though nothing is sent for this command, so it does not tell
    // whose reply is pending.
    EXPECT_EQ(s->callMethod(), "onSecond");
    settle();
    EXPECT_EQ(bank().requestsFor(kResponse).size(), 1u);
    EXPECT_EQ(calls_, std::vector<QString>{"onResult('true')"});
}

TEST_F(SmsCodeCommands, ALateReplyAfterTheScreenLeftChangesNothing)
{
    QMXBankWebViewController* s = open();
    bank().script(kChallenge, Script::delay(3));
    raise("27", challengeArgs("onCode"));
    // This makes sure that the reply is still pending when the screen leaves; otherwise the test
    // would prove nothing.
    ASSERT_TRUE(s->smsCodeCommands().messageRequest()->isLoading());
    nav_->popViewController(false);
    // Five seconds pass the scripted delay of three, so the reply has had its time. The screen
    // pointer is not used after the pop.
    advance(5);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(alerts().shown().empty());
    EXPECT_EQ(waitView_, (std::vector<std::string>{"show", "hide"}));
}

}  // namespace
