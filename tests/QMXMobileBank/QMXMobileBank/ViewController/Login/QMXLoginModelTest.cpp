// The login road against the simulated key over the audio path and the
// bank's own sign-in services, all on the manual clock.
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginModel.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "QMXMobileBank/Share/Util/QMXWebSessionCookies.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/net/NetworkSession.h"
#include "kit/test/FakeWebCookieStore.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/ui/Button.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Login/LoginTestKit.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"
#include "tests/ZozurEvoLib/SignFlowFixture.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tests/tools/testbank/protect/ServerCertificate.h"
#include "tools/testbank/login/LoginServices.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <string>
#include <vector>

using testbank::LoginServices;
using testbank::Reply;
using testbank::Script;

namespace {

// The title that the LoginReply rows expect on their alert, network failures included.
const QString kTitle = QStringLiteral("温馨提示");

// The numbers stand in the third part between at signs, split by a bar:
// 041@0000001@C0012345|U0001@9 gives C0012345 and U0001. Anything after a second bar is ignored,
// so 123|45|6 still gives 123 and 45. A subject without a third part or without the bar, or with
// an empty number, gives nothing. So do numbers holding markup characters, which would otherwise
// end up inside the XML text of loginMessage().
TEST(QMXLoginModelSubject, NumbersComeFromThePartsOfTheSubject)
{
    struct Row {
        const char* subject;
        std::optional<QMXLoginModel::Numbers> numbers;
    };
    const Row rows[] = {
        {"CN=a@b@123|45@c", QMXLoginModel::Numbers{"123", "45"}},
        {"CN=041@0000001@C0012345|U0001@9", QMXLoginModel::Numbers{"C0012345", "U0001"}},
        {"CN=a@b@123|45|6", QMXLoginModel::Numbers{"123", "45"}},
        {"CN=a@b", std::nullopt},
        {"CN=a@b@12345", std::nullopt},
        {"CN=a@b@|45@c", std::nullopt},
        {"CN=a@b@123|@c", std::nullopt},
        {"CN=a@b@1</show>|45@c", std::nullopt},
        {"CN=a@b@123|4&5@c", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto got = QMXLoginModel::numbersFromSubject(QString::fromUtf8(row.subject));
        // Asserted before the values are compared, so row.numbers is never read where it is empty.
        ASSERT_EQ(got.has_value(), row.numbers.has_value()) << row.subject;
        if (got) {
            EXPECT_EQ(got->customerNo, row.numbers->customerNo) << row.subject;
            EXPECT_EQ(got->userNo, row.numbers->userNo) << row.subject;
        }
    }
}

// The quotes, plus signs and names inside the data element are literal text, not places to be
// filled. The two numbers go into the show element alone. The sign-in test expects this exact
// string as ORIGIN_DATA, so a changed character here changes what reaches the bank.
TEST(QMXLoginModelSubject, TheMessageIsWrittenAsGiven)
{
    EXPECT_EQ(QMXLoginModel::loginMessage("C0012345", "U0001"),
              QString::fromUtf8("<message><data>customerId:\"+customerId+\"userId:\"+userId+\"</data><show>"
                                "业务名称:青岫企业版手机银行登录;企业客户号:C0012345;用户编号:U0001</show></message>"));
}

// Plays the model's delegate itself and writes the calls down in steps_, so a test can check their
// order as well as their presence. Field changes are counted apart, because they also come from
// reading the key and from refused logins.
class LoginRoad : public SignFlowOn<AudioJackFixture>, public QMXLoginModelDelegate {
protected:
    kit::test::RecordingAlertScope alerts_;
    ServerCertificate server_;
    qmxtest::ScriptedBank bank_;
    // Built from bank_ and server_, so it must stay declared after both.
    LoginServices services_{bank_.bank(),
                            {&server_.keys(), "MRQFNZTLMRQFNZTL", keysim::test::caCertificate().toStdString(),
                             keysim::test::kIdentity.toStdString()}};
    kit::test::FakeWebCookieStore webCookies_;
    // Held by pointer so that a test can destroy the model in the middle of a login.
    std::unique_ptr<QMXLoginModel> model_ = std::make_unique<QMXLoginModel>();
    std::vector<QString> steps_;
    int fieldChanges_ = 0;
    int waitShows_ = 0;
    int waitHides_ = 0;

    // The model is a member and already exists when this body runs; the resets come after its
    // construction but before any call on it. User defaults, globals and the network session are
    // shared by the whole process, so leftovers of an earlier test have to go.
    LoginRoad()
    {
        kit::core::UserDefaults::resetStandard();
        QMXMBankGlobal::sharedData().reset();
        kit::net::NetworkSession::shared().reset();
        bank_.configureClient();
        services_.install();
        model_->setDelegate(this);
        QMXHTTPRequest::setRootWaitViewHooks([this] { ++waitShows_; }, [this] { ++waitHides_; });
    }
    ~LoginRoad() override
    {
        // The model goes first, while its delegate and the wait hooks are still in place. The
        // hooks capture this fixture and must be taken back before it is gone. The cookies are
        // withdrawn while webCookies_ is still alive, since members are destroyed after this body.
        model_.reset();
        QMXHTTPRequest::setRootWaitViewHooks(nullptr, nullptr);
        QMXMBankGlobal::sharedData().reset();
        QMXWebSessionCookies::withdraw();
    }

    void loginFieldsChanged(QMXLoginModel&) override { ++fieldChanges_; }
    void hideSidebar() override { steps_.push_back("hideSidebar"); }
    void writeLoginInfo(const QMXLoginSession& s) override { steps_.push_back("writeLoginInfo " + s.strCust_Name.value_or("-")); }
    void reshowView() override
    {
        // Notes whether a session exists at the moment of the call, which shows that the session
        // is set or cleared before the panel is asked to redraw.
        steps_.push_back(QString("reshowView ") + (QMXShareUtil::checkLogin() ? "in" : "out"));
    }
    void openBankPage(const QString& page) override { steps_.push_back("openBankPage " + page); }
    void hiddenImageCode() override { steps_.push_back("hiddenImageCode"); }
    void gotoFirstLoginProtectionViewController(const QVariantMap& result) override
    {
        steps_.push_back("gotoFirstLoginProtectionViewController " + result.value("MOBILE_NO").toString());
    }

    // Until no exchange is open (the key's audio keeps the run loop busy).
    bool settle()
    {
        return bank_.runUntil([&] { return bank_.connection().openCount() == 0; });
    }
    kit::test::RecordingAlertPresenter& alerts() { return alerts_.alerts(); }
    std::vector<kit::core::AlertSpec> userAlerts() { return logintest::titledAlerts(alerts()); }
    std::vector<testbank::RecordedRequest> loginRequests() { return bank_.bank().requestsFor("login.do"); }

    // A successful login result as the model gets it. Without the serial it serves the test in
    // which a stored serial has to be removed.
    static QVariantMap result(bool withSerial = true)
    {
        QVariantMap r{{"userMap", QVariantMap{{"userName", "张三"}}}, {"PRE_LOGIN_TIME", "2024-05-06"}};
        if (withSerial)
            r.insert("KEY_SERIAL_NO", "ZE0000000042");
        return r;
    }
};

TEST_F(LoginRoad, TheKeysCertificateAndSignatureSignIn)
{
    startKey();
    typeAndConfirm(keysim::test::kPin);
    // Reads the certificate and fills the fields from its subject. The user name field takes the
    // customer number and the password field the user number, while passStr holds the customer
    // number too. All of this is reported as one field change.
    ASSERT_TRUE(model_->listener()) << error().toStdString();
    EXPECT_EQ(model_->txtUserName(), "C0012345");
    EXPECT_EQ(model_->passStr(), "C0012345");
    EXPECT_EQ(model_->txtPassword(), "U0001");
    EXPECT_EQ(fieldChanges_, 1);

    model_->check();
    ASSERT_TRUE(settle());
    // One dialog for the signature. The tests in which nothing is signed expect none.
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(userAlerts().empty());
    const auto seen = loginRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json;charset=UTF-8");
    const auto attempts = services_.attempts();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].error, "");
    EXPECT_TRUE(attempts[0].signatureVerified);
    // The bank has to receive the very text the model builds from the two numbers, next to a
    // signature that verifies.
    EXPECT_EQ(attempts[0].members.at("ORIGIN_DATA"), QMXLoginModel::loginMessage("C0012345", "U0001").toStdString());
    EXPECT_EQ(attempts[0].members.at("customerNo"), "C0012345");
    EXPECT_EQ(attempts[0].members.at("userId"), "U0001");
    EXPECT_EQ(attempts[0].members.at("LOGIN_TYPE"), "0");
    EXPECT_EQ(attempts[0].members.at("IMAGE_CODE"), "");
    EXPECT_EQ(attempts[0].members.at("CLIENT_OS_TYPE"), "iPhone");

    // The side bar closes and the login details are written before the redraw, which already sees
    // the session. The welcome page comes last.
    EXPECT_EQ(steps_, (std::vector<QString>{"hideSidebar", "writeLoginInfo 张三", "reshowView in",
                                            "openBankPage page/tolv/welcome.html"}));
    ASSERT_TRUE(QMXShareUtil::getAppLoginSession());
    EXPECT_EQ(QMXShareUtil::getAppLoginSession()->Key_Seral_No, QString::fromLatin1(keysim::test::kIdentity));
    EXPECT_EQ(kit::core::UserDefaults::standard().string("KEY_SERIAL_NO"), QString::fromLatin1(keysim::test::kIdentity));
    // Equal counts mean that no wait view is left on the screen.
    EXPECT_EQ(waitShows_, waitHides_);
    EXPECT_GE(waitShows_, 2);  // the certificate read and the exchange
}

TEST_F(LoginRoad, AnUnreadableSubjectEmptiesTheFieldsAndNothingIsSigned)
{
    auto config = keysim::test::standardConfig();
    // The third part, C0012345, has no bar and so no user number. The certificate itself can be
    // read; it is the subject that yields nothing.
    config.card.certificate = keysim::test::certificateFor(keysim::test::userKey1024(), "041@0000001@C0012345@9");
    startKey(config);
    typeAndConfirm(keysim::test::kPin);
    EXPECT_FALSE(model_->listener());
    EXPECT_EQ(model_->txtUserName(), "");
    EXPECT_EQ(model_->txtPassword(), "");
    EXPECT_EQ(model_->passStr(), "");
    EXPECT_EQ(fieldChanges_, 1);
    ASSERT_NE(alerts().top(), nullptr);
    EXPECT_EQ(alerts().top()->alert.message, "无法识别KEY中的证书");
    // Cleared so that the next top alert can only come from check().
    alerts().clear();
    model_->check();
    ASSERT_NE(alerts().top(), nullptr);
    EXPECT_EQ(alerts().top()->alert.message, "请重新插入KEY");
    EXPECT_EQ(dialogs_, 0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(loginRequests().empty());
}

// Unlike an unreadable subject, a failed read leaves the fields alone: no field change is
// reported. The wait view still goes up once and comes down once.
TEST_F(LoginRoad, ACertificateThatCannotBeReadShowsTheKeysAlertAndKeepsTheFields)
{
    startKey();
    onCard([](keysim::CardConfig& c) { c.battery = 0; });
    EXPECT_FALSE(model_->listener());
    ASSERT_NE(alerts().top(), nullptr);
    EXPECT_EQ(alerts().top()->alert.message, "设备电量不足，不能进行通讯");
    EXPECT_EQ(fieldChanges_, 0);
    EXPECT_EQ(waitShows_, 1);
    EXPECT_EQ(waitHides_, 1);
}

TEST_F(LoginRoad, CancellingOnTheKeyShowsNothingAndAWrongPinWaitsASecond)
{
    auto config = keysim::test::standardConfig();
    // The queued decision is spent on the first signature, so the second attempt gets as far as
    // the PIN check.
    config.card.decisions.push_back({keysim::Decision::Kind::Cancel, 0, 0});
    startKey(config);
    ASSERT_TRUE(model_->listener());
    typeAndConfirm(keysim::test::kPin);
    model_->check();
    // A cancel on the key ends in error 7 with no alert and nothing pending. A wrong PIN ends in
    // error 3 and holds its alert back.
    EXPECT_EQ(error(), "7");
    EXPECT_FALSE(model_->signErrorPending());
    EXPECT_TRUE(userAlerts().empty());

    typeAndConfirm("87654321");
    model_->check();
    EXPECT_EQ(error(), "3");
    ASSERT_TRUE(model_->signErrorPending());
    EXPECT_TRUE(userAlerts().empty());
    // At 0.9 seconds the alert is still held back; the further 0.2 bring the clock to 1.1, past
    // the one second.
    clock_.advance(0.9);
    EXPECT_TRUE(userAlerts().empty());
    clock_.advance(0.2);
    ASSERT_EQ(userAlerts().size(), 1u);
    EXPECT_EQ(userAlerts()[0].title, "密码错误");
    // The right PIN of the first try reset the counter to six.
    EXPECT_EQ(userAlerts()[0].message, "剩余密码输入次数5");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(loginRequests().empty());
}

// One reply of the bank and what the model must make of it. The script is a function, so it is
// built when its test runs and not when the table is set up.
struct ReplyRow {
    const char* name;
    std::function<Script()> script;
    const char* message;  // the alert's text; null: the network alert
    // True when the bank answered with a JSON object that does not report success. Failures of the
    // server or the line leave the fields as they were.
    bool fieldsEmptied;
};

class LoginReply : public LoginRoad, public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(LoginReply, EndsInThePartsAlertAndFieldState)
{
    // Takes the place of the answer installed by services_. Calling login() directly skips the key
    // and the signature, so the row tests the handling of the reply alone.
    bank_.bank().script("login.do", GetParam().script());
    model_->login();
    EXPECT_EQ(waitShows_, 1);
    // The hang row never gets an answer, so this wait has to last until the request gives up by
    // itself.
    ASSERT_TRUE(bank_.runUntil([&] { return !model_->requestOfLogin()->isLoading(); }, 60));
    EXPECT_EQ(waitHides_, 1);
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    EXPECT_TRUE(steps_.empty());
    EXPECT_EQ(fieldChanges_, GetParam().fieldsEmptied ? 1 : 0);
    ASSERT_EQ(alerts().shown().size(), 1u);
    EXPECT_EQ(alerts().top()->alert.title, kTitle);
    if (GetParam().message) {
        EXPECT_EQ(alerts().top()->alert.message, QString::fromUtf8(GetParam().message));
    } else {
        // The text is built from the request's own error, so the row does not have to name the
        // kind of network failure.
        EXPECT_EQ(alerts().top()->alert.message, QMXHTTPRequest::netFailMessage(*model_->requestOfLogin()->error()));
    }
}

// Success needs the status as the text 1. The number 1 is taken as a refusal, as is a reply
// without a status, and a message that is not text shows as an empty one. Replies that are no JSON
// object, and the error page with code 500, get the general server alert instead.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginReply,
    ::testing::Values(
        ReplyRow{"refused", [] { return Script::replyWith(Reply::json("{\"status\":\"0\",\"message\":\"用户已冻结\"}")); }, "用户已冻结", true},
        ReplyRow{"no_status", [] { return Script::replyWith(Reply::json("{\"message\":\"请稍后\"}")); }, "请稍后", true},
        ReplyRow{"status_number", [] { return Script::replyWith(Reply::json("{\"status\":1,\"message\":7}")); }, "", true},
        ReplyRow{"http_500_html", [] { return Script::replyWith(Reply::text("<html><body>Error</body></html>", 500)); }, "服务器异常", false},
        ReplyRow{"json_list", [] { return Script::replyWith(Reply::json("[{\"status\":\"1\"}]")); }, "服务器异常", false},
        ReplyRow{"not_json", [] { return Script::replyWith(Reply::text("busy", 200, "text/plain")); }, "服务器异常", false},
        ReplyRow{"garbled", [] { return Script::garbled(); }, "服务器异常", false},
        ReplyRow{"close", [] { return Script::close(); }, nullptr, false},
        ReplyRow{"hang", [] { return Script::hang(); }, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Either flag as the text 1 sends the user to the binding screen, and no session is set. A flag of
// 0, an absent flag or the number 1 signs in as usual.
TEST_F(LoginRoad, AReplyThatAsksForBindingOpensTheBindingScreenInsteadOfSigningIn)
{
    struct Row {
        const char* name;
        const char* flags;  // the result's flag members
        bool binds;
    };
    const Row rows[] = {
        {"first_login", R"("ISFIRSTLOGIN":"1","ISBINDMOBILEAGAIN":"0")", true},
        {"bind_again", R"("ISFIRSTLOGIN":"0","ISBINDMOBILEAGAIN":"1")", true},
        {"neither", R"("ISFIRSTLOGIN":"0","ISBINDMOBILEAGAIN":"0")", false},
        {"absent", R"("X":"1")", false},
        {"number_not_text", R"("ISFIRSTLOGIN":1)", false},
    };
    for (const Row& row : rows) {
        // The rows share one model and one process-wide session. Without these two lines a row
        // would be judged by the steps and the session of the row before it.
        steps_.clear();
        QMXShareUtil::setSession(nullptr);
        // The pieces join into one object: the absent row gives
        // {"status":"1","result":{"MOBILE_NO":"13912345678","X":"1"}}.
        bank_.bank().script("login.do", Script::replyWith(Reply::json(
                                            std::string(R"({"status":"1","result":{"MOBILE_NO":"13912345678",)") +
                                            row.flags + "}}")));
        model_->login();
        ASSERT_TRUE(bank_.runUntil([&] { return !model_->requestOfLogin()->isLoading(); }, 60)) << row.name;
        if (row.binds) {
            EXPECT_EQ(steps_, (std::vector<QString>{"gotoFirstLoginProtectionViewController 13912345678"})) << row.name;
            EXPECT_FALSE(QMXShareUtil::checkLogin()) << row.name;
        } else {
            EXPECT_TRUE(QMXShareUtil::checkLogin()) << row.name;
            EXPECT_EQ(steps_.back(), "openBankPage " + QString::fromLatin1(QMXLoginModel::kWelcomePage)) << row.name;
        }
    }
}

TEST_F(LoginRoad, TheRecordCarriesTheRememberedNameTheCheckCodeAndTheLoginType)
{
    // The customer number in the record comes from this remembered name, as no key has been read
    // here. The stored login type becomes LOGIN_TYPE 1, where the sign-in test, with nothing
    // stored, sends 0.
    QMXUtil::saveUserNameCache("qiye01");
    kit::core::UserDefaults::standard().set("userLoginType", true);
    QMXMBankGlobal::sharedData().setIsShowSecurity(true);
    model_->setTxtCheckCode("4821");
    model_->login();
    ASSERT_TRUE(settle());
    const auto attempts = services_.attempts();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].members.at("customerNo"), "qiye01");
    EXPECT_EQ(attempts[0].members.at("IMAGE_CODE"), "4821");
    EXPECT_EQ(attempts[0].members.at("LOGIN_TYPE"), "1");
    // Unsigned, so the bank refuses it.
    EXPECT_FALSE(attempts[0].signatureVerified);
    // The refusal empties the fields, which counts as one change.
    EXPECT_EQ(fieldChanges_, 1);
}

TEST_F(LoginRoad, NoEnvelopeNoLogin)
{
    // With no certificate at this path the record cannot be encrypted. The login stops before a
    // request is made and before the wait view goes up, so there is nothing to hide afterwards.
    kit::core::Settings::shared().set("crypto.serverCertificate", server_.path() + ".missing");
    model_->login();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(loginRequests().empty());
    ASSERT_NE(alerts().top(), nullptr);
    EXPECT_EQ(alerts().top()->alert.message, "登录信息加密失败，请稍后再试");
    EXPECT_EQ(waitShows_, 0);
}

TEST_F(LoginRoad, APanelGoneWhileTheLoginRunsLeavesNoWaitView)
{
    bank_.bank().script("login.do", Script::hang());
    model_->login();
    EXPECT_EQ(waitShows_, 1);
    // Destroying the model has to hide the wait view it put up, at once and without a reply. The
    // settle() below then shows that the hanging exchange was dropped too.
    model_.reset();
    EXPECT_EQ(waitHides_, 1);
    ASSERT_TRUE(settle());
}

TEST_F(LoginRoad, ASerialMissingFromTheReplyRemovesTheStoredOne)
{
    kit::core::UserDefaults::standard().set("KEY_SERIAL_NO", "OLD");
    // A successful login without a serial deletes the stored one instead of keeping OLD, which
    // might belong to another key. The sign-in itself still counts.
    model_->loginsucFunction(result(false));
    EXPECT_FALSE(kit::core::UserDefaults::standard().contains("KEY_SERIAL_NO"));
    EXPECT_TRUE(QMXShareUtil::checkLogin());
}

TEST_F(LoginRoad, LogoutClearsTheSessionAtOnceWhateverTheServerDoes)
{
    for (const bool fails : {false, true}) {
        // Forgets the requests of the first pass, so that one logout request is expected in both.
        // The services are then installed afresh.
        bank_.reset();
        services_.install();
        steps_.clear();
        if (fails)
            bank_.bank().script("loginOut.do", Script::close());
        model_->loginsucFunction(result());
        QMXMBankGlobal::sharedData().setIsShowSecurity(true);
        ASSERT_TRUE(QMXShareUtil::checkLogin());
        // loginsucFunction() has written its own steps; they go so that the list below holds those
        // of the logout alone.
        steps_.clear();
        model_->ExitSafely();
        // Checked before settle(): the session ends without waiting for the server's answer, and
        // the redraw already sees it gone.
        EXPECT_FALSE(QMXShareUtil::checkLogin());
        EXPECT_FALSE(QMXMBankGlobal::sharedData().isShowSecurity());
        EXPECT_EQ(steps_, (std::vector<QString>{"reshowView out", "hiddenImageCode"}));
        ASSERT_TRUE(settle());
        const auto seen = bank_.bank().requestsFor("loginOut.do");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].body, "");
        EXPECT_EQ(seen[0].header("Content-Type"), "application/json;charset=UTF-8");
        EXPECT_FALSE(QMXShareUtil::checkLogin());
        // A logout that fails on the line is not shown to the user either, because the session on
        // the device has already ended.
        EXPECT_EQ(alerts().shown().size(), 0u) << fails;
        // The key's serial stays.
        EXPECT_EQ(kit::core::UserDefaults::standard().string("KEY_SERIAL_NO"), "ZE0000000042");
    }
}

TEST_F(LoginRoad, TheNativeSessionCookiesGoToThePagesAndLeaveAtLogout)
{
    const QUrl base(qmxtest::ScriptedBank::baseUrl() + "/");
    // The cookie names no domain, so the jar fills in the host of the base URL. Secure and
    // HttpOnly are set to check that both survive the copy into the page store.
    QNetworkCookie session("JSESSIONID", "S1");
    session.setPath("/ent_bank");
    session.setSecure(true);
    session.setHttpOnly(true);
    // Its path does not cover the bank's pages, so it must stay behind.
    QNetworkCookie elsewhere("OTHER", "x");
    elsewhere.setPath("/other");
    kit::net::NetworkSession::shared().cookieJar().setCookiesFromUrl({session, elsewhere}, base);

    model_->loginsucFunction(result());
    const QUrl page(qmxtest::ScriptedBank::urlFor(QMXLoginModel::kWelcomePage));
    const auto carried = webCookies_.cookiesFor(page);
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].name, "JSESSIONID");
    EXPECT_EQ(carried[0].value, "S1");
    EXPECT_TRUE(carried[0].secure);
    EXPECT_TRUE(carried[0].httpOnly);
    // This address would match the second cookie, so an empty answer means that it was not copied
    // at all, rather than just filtered out for the welcome page.
    EXPECT_TRUE(webCookies_.cookiesFor(QUrl("https://bank.test/other/x")).empty());

    model_->ExitSafely();
    EXPECT_TRUE(webCookies_.cookiesFor(page).empty());
    // The last change seen by the store must be a removal.
    ASSERT_FALSE(webCookies_.changes().empty());
    EXPECT_FALSE(webCookies_.changes().back().set);
    ASSERT_TRUE(settle());
}

// The press needs no model, just the button that takes the image as its background. Two presses
// have to reach the bank as two requests, because an image answered from a cache would show a code
// that the bank has since replaced.
TEST_F(LoginRoad, EveryCheckCodePressFetchesANewImage)
{
    kit::ui::Button button;
    QMXLoginModel::imageCodeButtonPressed(button);
    ASSERT_TRUE(settle());
    const kit::ui::Image first = button.backgroundImageForState(kit::ui::ControlState::Normal);
    EXPECT_FALSE(first.isNull());
    QMXLoginModel::imageCodeButtonPressed(button);
    ASSERT_TRUE(settle());
    const auto seen = bank_.bank().requestsFor("common/ImageCode.do");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(services_.imageCodeCount(), 2u);
    EXPECT_FALSE(button.backgroundImageForState(kit::ui::ControlState::Normal).isNull());
}

}  // namespace
