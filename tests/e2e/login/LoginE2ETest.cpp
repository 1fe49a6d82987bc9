// Signing in as the customer does: the simulated key answers over the audio
// path in real time, the bank opens the envelope and checks the signature,
// and a bank page in Chromium then carries the session.
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginViewController.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "kit/ui/TextField.h"

#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "QMXMobileBank/Share/Util/QMXWebSessionCookies.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/HostWindow.h"
#include "kit/net/NetworkSession.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/WebView.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Login/LoginTestKit.h"
#include "tests/ZozurEvoLib/SignFlowFixture.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"
#include "tests/e2e/login/RealTimeJack.h"
#include "tests/support/E2eClient.h"
#include "tests/support/PcmPipeAudioPort.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tests/tools/testbank/protect/ServerCertificate.h"
#include "tools/keysim/KeyDevice.h"
#include "tools/keysim/PcmPipe.h"
#include "tools/testbank/login/LoginServices.h"
#include "tools/testbank/protect/Bytes.h"
#include "tools/testbank/protect/EnvelopeDecoder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>
#include <mutex>
#include <thread>

using qmxtest::LocalBank;
using testbank::LoginServices;

namespace {

// The page the bank web screen on top was made for; none for another screen.
QString bankPage(kit::ui::ViewController* screen)
{
    // dynamic_cast answers null for a null screen as well as for one of another class, so a tab
    // with no top screen also gives an empty string.
    auto* bank = dynamic_cast<QMXBankWebViewController*>(screen);
    return bank ? bank->requestURL() : QString();
}

// The page the bank serves after the login, with the cookies it was asked with.
class WelcomePage {
public:
    // The handler keeps this, so the page object must outlive the bank's use of it. Both fixtures
    // call LocalBank::reset() in their destructor bodies, while this member still exists.
    void install(testbank::TestBank& bank)
    {
        bank.handle(QMXLoginModel::kWelcomePage, [this](const testbank::RecordedRequest& r) {
            std::lock_guard lock(mutex_);
            // One entry for each request, so the list tells how often the page was asked for, and
            // its last entry belongs to the latest load.
            cookies_.push_back(r.header("Cookie"));
            return testbank::Reply::text("<html><body>欢迎</body></html>");
        });
    }
    std::vector<std::string> cookies() const
    {
        std::lock_guard lock(mutex_);
        return cookies_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> cookies_;
};

// A client with nothing remembered and no session, against a bank that
// signs in and serves the welcome page.
void freshClientAndBank(LoginServices& services, WelcomePage& welcome)
{
    // Client state that outlives a single test is cleared first. The bank is reset before the
    // services and the welcome page are installed on it, so the reset cannot take away what this
    // test needs.
    kit::core::UserDefaults::resetStandard();
    QMXMBankGlobal::sharedData().reset();
    kit::net::NetworkSession::shared().reset();
    LocalBank::configureClient();
    LocalBank::reset();
    services.install();
    welcome.install(LocalBank::shared());
}

// Counts rather than flags, because loadWelcome() runs more than once in a test and has to tell a
// new load from an earlier one.
class CountingDelegate : public kit::ui::WebViewDelegate {
public:
    int finished = 0;
    int failed = 0;
    void webViewDidFinishLoad(kit::ui::WebView&) override { ++finished; }
    void webViewDidFailLoad(kit::ui::WebView&, const QString&) override { ++failed; }
};

// Drives the login model directly, without the login panel. The fixture is the model's delegate,
// so the pages the model wants opened land in steps_, and a separate web view loads the welcome
// page to show which cookies travel with it.
class LoginE2E : public SignFlowOn<RealTimeJack>, public QMXLoginModelDelegate {
protected:
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    kit::test::RecordingAlertScope alerts_;
    ServerCertificate server_;
    // Takes the address of server_'s keys, so server_ has to stay declared above it: members are
    // built in declaration order and destroyed in reverse.
    LoginServices services_{LocalBank::shared(),
                            {&server_.keys(), "MRQFNZTLMRQFNZTL", keysim::test::caCertificate().toStdString(),
                             keysim::test::kIdentity.toStdString()}};
    WelcomePage welcome_;
    std::unique_ptr<QMXLoginModel> model_ = std::make_unique<QMXLoginModel>();
    CountingDelegate pageDelegate_;
    kit::ui::WebView* web_ = nullptr;
    std::unique_ptr<kit::host::HostWindow> host_;
    std::vector<QString> steps_;

    LoginE2E()
    {
        freshClientAndBank(services_, welcome_);
        model_->setDelegate(this);
        auto web = std::make_unique<kit::ui::WebView>(QRectF(0, 64, 320, 504));
        web->setDelegate(&pageDelegate_);
        // The view tree takes ownership of the web view; web_ only points to it and is valid as
        // long as root_'s view keeps it.
        web_ = root_->view()->add(std::move(web));
        host_ = std::make_unique<kit::host::HostWindow>(window_);
        host_->show();
    }
    ~LoginE2E() override
    {
        // The model goes first because its delegate is this fixture, which is already being
        // destroyed. The host window goes before the base class's window_ that it was made from.
        model_.reset();
        QMXWebSessionCookies::withdraw();
        host_.reset();
        QMXMBankGlobal::sharedData().reset();
        LocalBank::reset();
        // Objects handed to deleteLater wait for an event loop to return to; sending the deferred
        // deletes here frees them now instead of during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void openBankPage(const QString& page) override { steps_.push_back(page); }

    kit::test::RecordingAlertPresenter& alerts() { return alerts_.alerts(); }
    std::vector<kit::core::AlertSpec> userAlerts() { return logintest::titledAlerts(alerts()); }

    // Loads the welcome page; the Cookie header the bank saw.
    std::string loadWelcome()
    {
        // Finished and failed loads are added up so that a failure also ends the wait. With one
        // load finished earlier, before is 1 and the wait ends when the sum reaches 2; the check
        // on failed then tells the two outcomes apart.
        const int before = pageDelegate_.finished + pageDelegate_.failed;
        web_->loadRequest(QUrl(QMXShareUtil::getServerURL(QMXLoginModel::kWelcomePage)));
        EXPECT_TRUE(LocalBank::runUntil([&] { return pageDelegate_.finished + pageDelegate_.failed > before; }, 30));
        EXPECT_EQ(pageDelegate_.failed, 0);
        const auto seen = welcome_.cookies();
        // The placeholder holds no cookie name, so a search for the session cookie in it finds
        // nothing.
        return seen.empty() ? std::string("<none>") : seen.back();
    }

    // Needs a login request to exist, since it is dereferenced on each poll; the tests assert that
    // requestOfLogin() is not null before the first call.
    bool loginEnds() { return LocalBank::runUntil([&] { return !model_->requestOfLogin()->isLoading(); }, 60); }
};

TEST_F(LoginE2E, TheKeySignsTheBankVerifiesAndThePageCarriesTheSession)
{
    startKey();
    typeAndConfirm(keysim::test::kPin);
    ASSERT_TRUE(model_->listener()) << error().toStdString();
    // Neither field is typed in this test: listener() fills both from what the key delivers.
    EXPECT_EQ(model_->txtUserName(), "C0012345");
    EXPECT_EQ(model_->txtPassword(), "U0001");
    model_->check();
    ASSERT_NE(model_->requestOfLogin(), nullptr) << error().toStdString();
    ASSERT_TRUE(loginEnds());
    EXPECT_TRUE(userAlerts().empty());

    // One login.do; its envelope opens with the bank's key, and the openssl
    // program accepts the signature against the test CA over ORIGIN_DATA.
    const auto seen = LocalBank::shared().requestsFor("login.do");
    // Exactly one request, so the envelope opened below is the one that signed the customer in.
    ASSERT_EQ(seen.size(), 1u);
    // The recorded body is opened here a second time, apart from the bank's own handling, so the
    // test can look at the fields the client really sent.
    const auto opened = testbank::protect::EnvelopeDecoder(server_.keys(), "MRQFNZTLMRQFNZTL").open(seen[0].body);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->digestMatches);
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(opened->text)).object();
    // Pins the number of fields in the record, so one added to or dropped from the login message
    // fails here.
    EXPECT_EQ(record.size(), 11);
    const auto der = testbank::protect::Bytes::unbase64(record.value("SIGN_DATA").toString().toStdString());
    ASSERT_TRUE(der);
    // cmsVerify's answer is compared with ORIGIN_DATA, so a valid signature is not enough: the
    // content it covers has to be the very text sent beside it.
    EXPECT_EQ(OpensslProgram::cmsVerify(QByteArray::fromStdString(*der), keysim::test::caCertificate()),
              record.value("ORIGIN_DATA").toString().toUtf8());
    const auto attempts = services_.attempts();
    ASSERT_EQ(attempts.size(), 1u);
    // An empty error is how an accepted attempt is recorded; its session value is what the cookie
    // checks below compare with.
    EXPECT_EQ(attempts[0].error, "");

    // Signed in.
    const auto session = QMXShareUtil::getAppLoginSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->strCust_Name, QString("张三"));
    EXPECT_EQ(session->Key_Seral_No, QString::fromLatin1(keysim::test::kIdentity));
    EXPECT_EQ(kit::core::UserDefaults::standard().string("KEY_SERIAL_NO"), QString::fromLatin1(keysim::test::kIdentity));
    // Compares the whole list, so opening the welcome page twice, or another page as well, fails
    // too.
    EXPECT_EQ(steps_, std::vector<QString>{QMXLoginModel::kWelcomePage});

    // The page carries the session the native exchange got.
    const std::string cookie = std::string(LoginServices::kCookieName) + "=" + attempts[0].session;
    // Searches within the header instead of comparing all of it, since other cookies may travel in
    // the same line.
    EXPECT_NE(loadWelcome().find(cookie), std::string::npos);

    // Logout: loginOut.do goes with the session, which the bank ends, and the
    // pages no longer carry it.
    model_->ExitSafely();
    // Checked before the wait for loginOut.do: the client counts as signed out at once and does
    // not depend on the bank's answer.
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    ASSERT_TRUE(LocalBank::runUntil([&] { return !model_->requestOfLoginOut()->isLoading(); }, 30));
    const auto out = LocalBank::shared().requestsFor("loginOut.do");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].body, "");
    // The request still carries the session although the client has already dropped its own;
    // without the cookie the bank could not tell which session to end.
    EXPECT_NE(out[0].header("Cookie").find(cookie), std::string::npos);
    EXPECT_FALSE(services_.isSignedIn(attempts[0].session));
    // Searches for the cookie's name alone, so a session cookie with an empty or different value
    // would fail as well.
    EXPECT_EQ(loadWelcome().find(LoginServices::kCookieName), std::string::npos);
}

// One kind of bank reply and what the customer should see after it: the alert's text and whether
// the user name field was emptied.
struct ModeRow {
    const char* name;
    LoginServices::Mode mode;
    const char* message;  // null: the network alert
    bool fieldsEmptied;
};

TEST_F(LoginE2E, EveryReplyModeEndsInThePartsAlertAndFieldState)
{
    // The key signs once, for the refused login through check(). The rows then call login()
    // directly, which sends the same signed message again, so each reply mode is tried without
    // another PIN entry.
    startKey();
    typeAndConfirm(keysim::test::kPin);
    ASSERT_TRUE(model_->listener()) << error().toStdString();
    services_.setMode(LoginServices::Mode::Refused, "用户已冻结");
    model_->check();
    ASSERT_NE(model_->requestOfLogin(), nullptr) << error().toStdString();
    ASSERT_TRUE(loginEnds());
    ASSERT_EQ(userAlerts().size(), 1u);
    EXPECT_EQ(userAlerts()[0].message, "用户已冻结");
    // A refusal by the bank empties the fields; the rows below show that a broken reply leaves
    // them filled.
    EXPECT_EQ(model_->txtUserName(), "");

    // The same signed message again, the fields read again from the key.
    const ModeRow rows[] = {
        {"no status", LoginServices::Mode::NoStatus, "用户已冻结", true},
        {"http 500", LoginServices::Mode::ServerError, "服务器异常", false},
        {"json list", LoginServices::Mode::JsonList, "服务器异常", false},
        {"not json", LoginServices::Mode::NotJson, "服务器异常", false},
        {"close", LoginServices::Mode::Close, nullptr, false},
    };
    for (const ModeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Fills the fields again, because the row before may have emptied them. After "no status"
        // the user name is empty, and without this call "http 500" would find it so and fail its
        // check that the field is kept.
        ASSERT_TRUE(model_->listener());
        // Cleared after listener() and before login(), so the single alert counted below comes
        // from this row's reply.
        alerts().clear();
        // The message goes with each mode, but only "no status" expects to see it; the other rows
        // expect the general server text or the network alert.
        services_.setMode(row.mode, "用户已冻结");
        model_->login();
        ASSERT_TRUE(loginEnds());
        const auto shown = userAlerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "温馨提示");
        if (row.message) {
            EXPECT_EQ(shown[0].message, QString::fromUtf8(row.message));
        } else {
            // The expected text is computed from the request's own error, so the test does not
            // depend on how the platform reports a closed connection.
            EXPECT_EQ(shown[0].message, QMXHTTPRequest::netFailMessage(*model_->requestOfLogin()->error()));
        }
        EXPECT_EQ(model_->txtUserName().isEmpty(), row.fieldsEmptied);
        EXPECT_FALSE(QMXShareUtil::checkLogin());
        LocalBank::shared().clearScripts();
    }
    // Each attempt passed the bank's checks, so the alerts came from the reply mode and not from a
    // bad envelope or signature.
    for (const auto& a : services_.attempts())
        EXPECT_EQ(a.error, "");
    EXPECT_EQ(services_.sessionCount(), 0u);
}

TEST_F(LoginE2E, LogoutClearsTheSessionWhenTheServerFails)
{
    // Signs the client in by handing the model a success reply directly, so this test needs
    // neither the key nor a login.do request.
    model_->loginsucFunction({{"KEY_SERIAL_NO", "ZE0000000042"}});
    ASSERT_TRUE(QMXShareUtil::checkLogin());
    LocalBank::shared().script("loginOut.do", testbank::Script::close());
    model_->ExitSafely();
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    ASSERT_TRUE(LocalBank::runUntil([&] { return !model_->requestOfLoginOut()->isLoading(); }, 30));
    // One request means the failed logout is not tried again by the time its loading has ended.
    EXPECT_EQ(LocalBank::shared().requestsFor("loginOut.do").size(), 1u);
    // Asked a second time, now that the request has failed: the failure must not bring the session
    // back.
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    EXPECT_TRUE(userAlerts().empty());
}

// The panel in the shell, as the customer meets it: the key in the jack
// fills the fields, the PIN is typed on the key library's pad, and the
// welcome page opens on tab 1 with the session.
class PanelE2E : public ApiOn<RealTimeJack> {
protected:
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    ServerCertificate server_;
    LoginServices services_{LocalBank::shared(),
                            {&server_.keys(), "MRQFNZTLMRQFNZTL", keysim::test::caCertificate().toStdString(),
                             keysim::test::kIdentity.toStdString()}};
    WelcomePage welcome_;
    kit::ui::Window window_;
    QMXRootViewController* root_ = nullptr;
    QMXLoginViewController* panel_ = nullptr;
    std::unique_ptr<kit::host::HostWindow> host_;
    std::optional<kit::test::RecordingAlertScope> alerts_;
    std::unique_ptr<kit::core::Timer> user_;

    PanelE2E()
    {
        // The application object and the key library's error, retry and switch variables are
        // shared by the whole process, so each test puts them back to a known start.
        kit::ui::Application::shared().resetForTesting();
        freshClientAndBank(services_, welcome_);
        QWVdoSignViewController::registerAsSignFlow();
        QWVErrorCode = 0;
        QWV_gPINRetrys = 0;
        QWVSignSwitchIsOn = 0;
        // The user types the PIN once the pad is up, and confirms.
        user_ = std::make_unique<kit::core::Timer>(0.05, true, [] {
            // Runs on every tick, and does nothing until a flow with both a keyboard and an OK
            // button exists. The tag 4242 marks a pad that has been served; without it the next
            // tick would type the PIN into the same pad again.
            QWVdoSignViewController* flow = runningFlow();
            if (!flow || !flow->keyboard() || !flow->okButton() || flow->okButton()->tag() == 4242)
                return;
            for (char c : keysim::test::kPin)
                if (kit::ui::Button* key = flow->keyboard()->keyTitled(QString(QLatin1Char(c))))
                    key->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
            // Set before the press, so a tick that arrives while the press is being handled
            // already finds the pad marked.
            flow->okButton()->setTag(4242);
            flow->okButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        });
    }
    ~PanelE2E() override
    {
        // The timer stops first, so no tick can reach a flow that is being taken down. The host
        // goes before the window it was made from, and root_ and panel_ must not be used once the
        // window has let go of its root controller.
        user_.reset();
        alerts_.reset();
        host_.reset();
        window_.setRootViewController(nullptr);
        kit::ui::Application::shared().resetForTesting();
        kit::core::AlertPresenter::setShared(nullptr);
        QMXWebSessionCookies::withdraw();
        QMXMBankGlobal::sharedData().reset();
        LocalBank::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void open()
    {
        // Ownership passes from panel to root to window, so the plain pointers are taken before
        // each move and stay valid while the window keeps the tree.
        auto panel = QMXViewController::create<QMXLoginViewController>();
        panel_ = panel.get();
        auto root = std::make_unique<QMXRootViewController>(std::move(panel));
        root_ = root.get();
        window_.setRootViewController(std::move(root));
        window_.makeKeyAndVisible();
        // Comes after makeKeyAndVisible, since the window brings its own presenter and would
        // otherwise replace the recording one.
        alerts_.emplace();
        host_ = std::make_unique<kit::host::HostWindow>(window_);
        host_->show();
        panel_->view();
    }
    // Usable only after open(), which sets root_; null if the content is not the tab bar.
    QMXRootTabBarViewController* tabs() const { return dynamic_cast<QMXRootTabBarViewController*>(root_->contentViewController()); }
};

TEST_F(PanelE2E, TheKeyFillsTheFieldsAndTheLoginOpensTheWelcomePageWithTheSession)
{
    startKey();
    // The key is reported as present before the panel exists, which covers a customer who starts
    // the client with the key already plugged in.
    QWVAudioTransport::reportPresenceFromJack();
    open();
    ASSERT_TRUE(LocalBank::runUntil([&] { return panel_->txtUserName()->text() == "C0012345"; }, 60)) << error().toStdString();
    EXPECT_EQ(panel_->txtPassword()->text(), "U0001");

    root_->presentRightSidebarViewControllerWithStyle(1);
    panel_->loginButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    // The PIN is typed during this wait: the timer from the constructor finds the pad and
    // confirms, so the test itself only presses the login button.
    ASSERT_TRUE(LocalBank::runUntil([&] { return QMXShareUtil::checkLogin(); }, 60)) << error().toStdString();
    EXPECT_TRUE(panel_->loginView()->isHidden());
    EXPECT_FALSE(panel_->usrIfnoView()->isHidden());
    EXPECT_EQ(tabs()->lastSelIndex(), 1);
    ASSERT_NE(tabs()->nav(1), nullptr);
    EXPECT_EQ(bankPage(tabs()->nav(1)->topViewController()), QMXLoginModel::kWelcomePage);
    // The welcome page is asked for with the session the login got.
    const auto attempts = services_.attempts();
    ASSERT_EQ(attempts.size(), 1u);
    const std::string cookie = std::string(LoginServices::kCookieName) + "=" + attempts[0].session;
    // The client can count as signed in before the browser has asked for the page, so the request
    // is waited for before its cookie is read.
    ASSERT_TRUE(LocalBank::runUntil([&] { return !welcome_.cookies().empty(); }, 30));
    EXPECT_NE(welcome_.cookies().back().find(cookie), std::string::npos);

    // Logout, and an expired session, bring back the sign-in view.
    panel_->logoutButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(panel_->loginView()->isHidden());
    EXPECT_TRUE(panel_->usrIfnoView()->isHidden());
    // Puts the panel back into its signed-in state without the key, only so that the expiry below
    // has something to end.
    panel_->model().loginsucFunction({{"userMap", QVariantMap{{"userName", "张三"}}}});
    EXPECT_TRUE(panel_->loginView()->isHidden());
    // The session is dropped before the notification goes out, so the panel reacts with the client
    // already signed out.
    QMXShareUtil::setSession(nullptr);
    kit::core::NotificationCenter::defaultCenter().post("sessionTimeOut");
    EXPECT_FALSE(panel_->loginView()->isHidden());
    // The button's loginOut.do may still be on its way while the checks above run; it is awaited
    // here, before the fixture resets the bank.
    ASSERT_TRUE(LocalBank::runUntil([&] { return LocalBank::shared().requestsFor("loginOut.do").size() == 1; }, 30));
}

}  // namespace
