// The login panel as the root container's right side bar, and on its own
// with the simulated key on the jack.
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Login/FirstLoginProtectionViewController.h"

#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "QMXMobileBank/Share/View/VYKRadioButton.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/FakeWebCookieStore.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Login/LoginPanelFixture.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Login/LoginTestKit.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"
#include "tests/ZozurEvoLib/SignFlowFixture.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tests/tools/testbank/protect/ServerCertificate.h"
#include "tools/testbank/login/LoginServices.h"

#include <gtest/gtest.h>

namespace {

// A login result with text for the fields of the signed-in view. It carries no binding flag; the
// test of the binding screen adds its own.
QVariantMap result()
{
    return {{"userMap", QVariantMap{{"userName", "张三"}}},
            {"custMap", QVariantMap{{"corporNameCN", "青岫测试科技有限公司"}}},
            {"PRE_LOGIN_TIME", "2024-05-06 09:10:11"},
            {"LAST_DEVICE", "iPhone 5s"},
            {"KEY_SERIAL_NO", "ZE0000000042"}};
}

// The panel in the shell: the root container with the tab bar, on a window.
class PanelInShell : public LoginPanelFixture {
protected:
    kit::test::FakeWebCookieStore webCookies_;
    // Borrowed: the shared slot owns the opener from SetUp() until TearDown() clears it.
    kit::test::RecordingUrlOpener* opener_ = nullptr;

    void SetUp() override
    {
        LoginPanelFixture::SetUp();
        auto opener = std::make_unique<kit::test::RecordingUrlOpener>();
        opener_ = opener.get();
        kit::core::UrlOpener::setShared(std::move(opener));
        // Pages open in a still screen titled with the page: the bank web
        // screen reads its page for as long as it shows, which these tests
        // wait past.
        QMXLoginViewController::setBankScreenMaker([](const QString& page) {
            auto screen = std::make_unique<kit::ui::ViewController>();
            screen->setTitle(page);
            return screen;
        });
    }
    void TearDown() override
    {
        // The base class takes the panel down first, while the opener and the two makers it may
        // call are still set. These are static and would otherwise reach into the next test.
        LoginPanelFixture::TearDown();
        kit::core::UrlOpener::setShared(nullptr);
        QMXLoginViewController::setPhotoPicker(nullptr);
        QMXLoginViewController::setBankScreenMaker(nullptr);
    }

    // Null when the root container's content is not the tab bar, which is why the first test
    // asserts it before use.
    QMXRootTabBarViewController* tabs() const { return dynamic_cast<QMXRootTabBarViewController*>(root_->contentViewController()); }
};

TEST_F(PanelInShell, TheSessionChoosesTheViewAndSessionTimeOutBringsBackTheSignIn)
{
    build();
    EXPECT_FALSE(panel_->loginView()->isHidden());
    EXPECT_TRUE(panel_->usrIfnoView()->isHidden());
    EXPECT_TRUE(panel_->btnUsrNameType()->isHidden());
    EXPECT_TRUE(panel_->SelfRegistration()->isHidden());
    EXPECT_TRUE(qmxtest::Screens::write(*panel_->view(), "login_signin_320x568"));

    // Hands the model a finished login, so the view change is tested without any exchange with the
    // bank.
    panel_->model().loginsucFunction(result());
    EXPECT_TRUE(panel_->loginView()->isHidden());
    EXPECT_FALSE(panel_->usrIfnoView()->isHidden());
    EXPECT_EQ(panel_->userName()->text(), "张三");
    EXPECT_EQ(panel_->userName()->textAlignment(), kit::ui::TextAlignment::Center);
    EXPECT_EQ(panel_->EnterpriseName()->text(), "青岫测试科技有限公司");
    EXPECT_EQ(panel_->lastLoginTime()->text(), "2024-05-06 09:10:11");
    EXPECT_EQ(panel_->device()->text(), "iPhone 5s");
    EXPECT_TRUE(qmxtest::Screens::write(*panel_->view(), "login_signedin_320x568"));
    // The welcome page on tab 1.
    ASSERT_NE(tabs(), nullptr);
    EXPECT_EQ(tabs()->lastSelIndex(), 1);
    ASSERT_NE(tabs()->nav(1), nullptr);
    EXPECT_EQ(tabs()->nav(1)->topViewController()->title(), QMXLoginModel::kWelcomePage);

    // The session is cleared before the notice is posted, because the panel picks its view by
    // whether a session exists.
    QMXShareUtil::setSession(nullptr);
    kit::core::NotificationCenter::defaultCenter().post("sessionTimeOut");
    EXPECT_FALSE(panel_->loginView()->isHidden());
    EXPECT_TRUE(panel_->usrIfnoView()->isHidden());
}

TEST_F(PanelInShell, LogoutBringsBackTheSignInView)
{
    build();
    panel_->model().loginsucFunction(result());
    // Pressing the real button also tests that it is wired to the model's logout.
    panel_->logoutButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    // The view is back before the bank has answered; the request is counted after the wait.
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    EXPECT_FALSE(panel_->loginView()->isHidden());
    EXPECT_TRUE(panel_->usrIfnoView()->isHidden());
    ASSERT_TRUE(bank_.settle());
    EXPECT_EQ(bank_.bank().requestsFor("loginOut.do").size(), 1u);
}

TEST_F(PanelInShell, LinksOpenTheirPagesOnTabOneAndCloseTheSideBar)
{
    build();
    struct Row {
        int button;
        const char* page;
    };
    // The number is the index of the link button, paired with the page it must open.
    for (const Row row : {Row{1, QMXLoginViewController::kEnterpriseLicensePage}, Row{2, QMXLoginViewController::kMyAccountPage}}) {
        root_->presentRightSidebarViewControllerWithStyle(1);
        clock_.advance(1);
        int hides = 0;
        // The handler writes to hides by reference. The token is declared after the counter and so
        // is dropped before it at the end of the pass.
        auto token = kit::core::NotificationCenter::defaultCenter().observe(
            DrovaneController::kDidHideNotification, nullptr, [&](const kit::core::Notification&) { ++hides; });
        panel_->linkButton(row.button)->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        clock_.advance(1);
        EXPECT_EQ(tabs()->lastSelIndex(), 1) << row.page;
        EXPECT_EQ(tabs()->nav(1)->topViewController()->title(), row.page);
        // The side bar has to report its closing exactly once. A second notice would run its
        // observers again, among them the one that confirms an open password keyboard.
        EXPECT_EQ(hides, 1) << row.page;
        EXPECT_FALSE(root_->sidebarIsPresenting()) << row.page;
    }
}

TEST_F(PanelInShell, SignUpGoesOverTheWholeShellAndLeavesTheSideBarOpen)
{
    // The sign-up page is pushed over the root container, which therefore has to sit in a
    // navigation stack.
    build(true);
    root_->presentRightSidebarViewControllerWithStyle(1);
    clock_.advance(1);
    panel_->linkButton(0)->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    clock_.advance(1);
    kit::ui::NavigationController* nav = root_->navigationController();
    ASSERT_NE(nav, nullptr);
    // The root container and the sign-up page on top of it. The side bar belongs to the container
    // below, so it is still open when the user comes back.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController()->title(), QMXLoginViewController::kSignUpPage);
    EXPECT_TRUE(root_->sidebarIsPresenting());
}

TEST_F(PanelInShell, ABindingReplyPushesTheBindingScreenOverTheShellWithTheRecord)
{
    build(true);
    root_->presentRightSidebarViewControllerWithStyle(1);
    clock_.advance(1);
    QVariantMap record = result();
    record.insert("MOBILE_NO", "13812345678");
    record.insert("ISFIRSTLOGIN", "1");
    panel_->gotoFirstLoginProtectionViewController(record);
    clock_.advance(1);
    kit::ui::NavigationController* nav = root_->navigationController();
    ASSERT_NE(nav, nullptr);
    auto* binding = dynamic_cast<FirstLoginProtectionViewController*>(nav->topViewController());
    ASSERT_NE(binding, nullptr);
    // The screen receives the whole record and not just the phone number.
    EXPECT_EQ(binding->dict(), record);
    // The first three and the last four digits stay readable, the four between them are masked.
    EXPECT_EQ(binding->phoneNumber()->text(), "138****5678");
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    // The binding screen reaches the side bar below it.
    EXPECT_EQ(binding->sidebarController(), root_);
}

TEST_F(PanelInShell, ABindingReplyWithNowhereToShowTheScreenSaysSo)
{
    // Built without a navigation stack, so there is nothing to push the screen on and the panel
    // shows an alert instead.
    build();
    panel_->gotoFirstLoginProtectionViewController({{"MOBILE_NO", "13812345678"}});
    ASSERT_NE(alerts().top(), nullptr);
    EXPECT_EQ(alerts().top()->alert.message, "设备绑定暂不可用，请稍后再试");
}

TEST_F(PanelInShell, TheHotlineAsksThenDials)
{
    build();
    panel_->linkButton(3)->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    ASSERT_NE(alerts().top(), nullptr);
    EXPECT_EQ(alerts().top()->alert.title, "温馨提示");
    EXPECT_EQ(alerts().top()->alert.message, "是否拨打电话4006695577");
    EXPECT_EQ(alerts().top()->alert.buttonTitles(), (QStringList{"确定", "取消"}));
    // Declining must not open anything. The second round calls BankTel() directly and gets the
    // same question, this time accepted.
    ASSERT_TRUE(alerts().tap("取消"));
    EXPECT_TRUE(opener_->opened.isEmpty());
    panel_->BankTel();
    ASSERT_TRUE(alerts().tap("确定"));
    EXPECT_EQ(opener_->opened, QStringList{"tel://4006695577"});
}

TEST_F(PanelInShell, TheCheckCodeRowLoadsItsImageAndMovesTheCheckButtonOnce)
{
    build();
    // An empty setup is enough, as this test asks for nothing but the check code image.
    testbank::LoginServices services(bank_.bank(), {});
    services.install();
    EXPECT_TRUE(panel_->txtCheckCode()->isHidden());
    // Showing the row sets the global flag, reveals field and image, moves the check button down
    // and loads the first image.
    panel_->showCheckCode();
    clock_.advance(1);
    EXPECT_TRUE(QMXMBankGlobal::sharedData().isShowSecurity());
    EXPECT_FALSE(panel_->txtCheckCode()->isHidden());
    EXPECT_FALSE(panel_->btnImageCode()->isHidden());
    EXPECT_EQ(panel_->radioButton()->frame().top(), 303);
    ASSERT_TRUE(bank_.settle());
    EXPECT_EQ(services.imageCodeCount(), 1u);
    // The side bar dragged open loads a new one.
    kit::core::NotificationCenter::defaultCenter().post(DrovaneController::kDidLoadImageNotification);
    ASSERT_TRUE(bank_.settle());
    EXPECT_EQ(services.imageCodeCount(), 2u);

    // Hiding the row leaves the check button at 303 until initRadioButton() puts it back to 249.
    // Showing the row again moves it by the same 54 points to 303; a shift added twice would give
    // 357.
    panel_->hiddenImageCode();
    EXPECT_FALSE(QMXMBankGlobal::sharedData().isShowSecurity());
    EXPECT_TRUE(panel_->txtCheckCode()->isHidden());
    EXPECT_EQ(panel_->radioButton()->frame().top(), 303);  // until the next initRadioButton
    panel_->initRadioButton();
    EXPECT_EQ(panel_->radioButton()->frame().top(), 249);
    panel_->showCheckCode();
    clock_.advance(1);
    EXPECT_EQ(panel_->radioButton()->frame().top(), 303);
}

// The panel starts with a hint for the customer number, which neither side of the switch brings
// back. After that the hint names the chosen type and the button offers the other one. The choice
// is stored at each press under the key from which the login record takes LOGIN_TYPE.
TEST_F(PanelInShell, TheLoginTypeSwitchChangesHintsNotTexts)
{
    build();
    EXPECT_EQ(panel_->txtUserName()->placeholder(), "请输入客户号");
    EXPECT_EQ(panel_->txtPassword()->placeholder(), "请输入用户号");
    EXPECT_EQ(panel_->txtCheckCode()->placeholder(), "请输入验证码");
    EXPECT_EQ(panel_->btnUsrNameType()->titleForState(kit::ui::ControlState::Normal), "银行账号登录");
    panel_->changeLoginTypeButtonPressed();
    EXPECT_TRUE(panel_->LoginType());
    EXPECT_EQ(panel_->txtUserName()->text(), "");
    EXPECT_EQ(panel_->txtUserName()->placeholder(), "请输入银行账号");
    EXPECT_EQ(panel_->btnUsrNameType()->titleForState(kit::ui::ControlState::Normal), "手机号码登录");
    EXPECT_TRUE(kit::core::UserDefaults::standard().boolValue("userLoginType"));
    panel_->changeLoginTypeButtonPressed();
    EXPECT_EQ(panel_->txtUserName()->placeholder(), "请输入手机号码");
    EXPECT_FALSE(kit::core::UserDefaults::standard().boolValue("userLoginType"));
}

TEST_F(PanelInShell, TheHeadPictureIsStoredUnderItsOwnKey)
{
    const kit::ui::Image chosen = kit::ui::Image::filled(QSizeF(40, 40), Qt::red);
    // The picker is static and outlives this test's locals, so it holds its own copy of the image.
    // It answers at once, which means the picture is already stored when the press returns.
    QMXLoginViewController::setPhotoPicker([chosen](auto done) { done(chosen); });
    // With a remembered user name in place, the test can show that the picture is not filed under
    // that name.
    QMXUtil::saveUserNameCache("qiye01");
    build();
    panel_->headImage()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    const QByteArray stored = kit::core::UserDefaults::standard().object(QMXLoginViewController::kHeadImageKey).toByteArray();
    EXPECT_TRUE(stored.startsWith("\xFF\xD8"));  // JPEG
    EXPECT_FALSE(kit::core::UserDefaults::standard().contains("qiye01"));
    EXPECT_FALSE(panel_->headImage()->imageForState(kit::ui::ControlState::Normal).isNull());
}

// The range {15, 0} means inserting at the end without replacing anything. The user name takes up
// to 16 characters, so 15 + 1 passes and 15 + 2 does not. The check code takes up to 4, so 3 + 1
// passes and 3 + 2 does not. The password field sets no limit here and accepts 40.
TEST_F(PanelInShell, FieldsTakeNoTypingAndKeepTheirLimits)
{
    build();
    EXPECT_FALSE(panel_->textFieldShouldBeginEditing(*panel_->txtUserName()));
    EXPECT_FALSE(panel_->textFieldShouldBeginEditing(*panel_->txtCheckCode()));
    panel_->txtUserName()->setText(QString(15, u'1'));
    EXPECT_TRUE(panel_->textFieldShouldChangeCharacters(*panel_->txtUserName(), {15, 0}, "2"));
    EXPECT_FALSE(panel_->textFieldShouldChangeCharacters(*panel_->txtUserName(), {15, 0}, "23"));
    panel_->txtCheckCode()->setText("123");
    EXPECT_TRUE(panel_->textFieldShouldChangeCharacters(*panel_->txtCheckCode(), {3, 0}, "4"));
    EXPECT_FALSE(panel_->textFieldShouldChangeCharacters(*panel_->txtCheckCode(), {3, 0}, "45"));
    EXPECT_TRUE(panel_->textFieldShouldChangeCharacters(*panel_->txtPassword(), {0, 0}, QString(40, u'x')));
}

TEST_F(PanelInShell, CheckInputSaysWhatIsWrong)
{
    build();
    struct Row {
        const char* user;
        const char* password;
        bool code;
        const char* checkCode;
        const char* alert;  // null: accepted
    };
    // Each refused row breaks a single rule, so its alert can be traced to that rule. The user
    // name needs at least 11 characters and the password 8 to 14, both ends tested as accepted.
    // The check code matters only while the security flag is set: the last row leaves it empty and
    // passes.
    const Row rows[] = {
        {"", "12345678", false, "", "用户名或密码不能为空"},
        {"1234567890", "12345678", false, "", "用户名不能少于11位"},
        {"12345678901", "1234567", false, "", "登录密码8~14位"},
        {"12345678901", "123456789012345", false, "", "登录密码8~14位"},
        {"12345678901", "12345678", true, "", "验证码不能为空！"},
        {"12345678901", "12345678", true, "123", "验证码不足4位"},
        {"12345678901", "12345678", true, "1234", nullptr},
        {"12345678901", "12345678901234", false, "", nullptr},
    };
    for (const Row& row : rows) {
        // Accepted rows expect no alert at all, so the one from the row before has to go.
        alerts().clear();
        panel_->txtUserName()->setText(row.user);
        panel_->txtPassword()->setText(row.password);
        panel_->txtCheckCode()->setText(row.checkCode);
        QMXMBankGlobal::sharedData().setIsShowSecurity(row.code);
        EXPECT_EQ(panel_->checkInput(), row.alert == nullptr) << row.user << " " << row.password;
        if (row.alert) {
            ASSERT_NE(alerts().top(), nullptr);
            EXPECT_EQ(alerts().top()->alert.message, QString::fromUtf8(row.alert));
        } else {
            EXPECT_EQ(alerts().top(), nullptr);
        }
    }
    // The fields still hold the last row, which was accepted, so this refusal comes from the
    // update flag alone. Instead of an alert, the stored download address is opened.
    kit::core::UserDefaults::standard().set("VersionUpdateFlag", 3);
    QMXMBankGlobal::sharedData().setUpdataURL("https://127.0.0.1/app/download");
    EXPECT_FALSE(panel_->checkInput());
    EXPECT_EQ(opener_->opened, QStringList{"https://127.0.0.1/app/download"});
}

// The three masked characters begin four from the end: with 11 characters, 11 - 4 = 7 stay in
// front, then three asterisks and the last character. With 8 characters 4 stay in front. Seven
// characters are returned unchanged.
TEST(QMXLoginViewControllerText, AddXingMasksThreeCharactersBeforeTheLast)
{
    EXPECT_EQ(QMXLoginViewController::addXingToString("ABCDEFG"), "ABCDEFG");
    EXPECT_EQ(QMXLoginViewController::addXingToString("ABCDEFGHIJK"), "ABCDEFG***K");
    EXPECT_EQ(QMXLoginViewController::addXingToString("ABCDEFGH"), "ABCD***H");
}

class PanelOnSmallScreen : public PanelInShell {
protected:
    // A member is constructed before SetUp() runs, so the window made in build() already takes the
    // size of this screen.
    kit::test::DeviceProfileScope profile_{kit::core::DeviceProfile::iPhone4()};
};

TEST_F(PanelOnSmallScreen, TheBottomRowsSitTenPointsAboveTheBottom)
{
    build();
    // The three views have different types, and the list needs one common pointer type, hence the
    // casts.
    for (kit::ui::View* v : {static_cast<kit::ui::View*>(panel_->fourBtnView()), static_cast<kit::ui::View*>(panel_->btnUsrNameType()),
                             static_cast<kit::ui::View*>(panel_->SelfRegistration())})
        EXPECT_EQ(v->frame().bottom(), 470);
    EXPECT_TRUE(qmxtest::Screens::write(*panel_->view(), "login_signin_320x480"));
    panel_->model().loginsucFunction(result());
    EXPECT_TRUE(qmxtest::Screens::write(*panel_->view(), "login_signedin_320x480"));
}

// The panel with the simulated key on the jack.
class PanelWithKey : public SignFlowOn<AudioJackFixture> {
protected:
    kit::test::RecordingAlertScope alerts_;
    ServerCertificate server_;
    qmxtest::ScriptedBank bank_;
    // Uses bank_ and server_, so it has to be declared after them.
    testbank::LoginServices services_{bank_.bank(),
                                      {&server_.keys(), "MRQFNZTLMRQFNZTL", keysim::test::caCertificate().toStdString(),
                                       keysim::test::kIdentity.toStdString()}};
    // Owned here without a window or container, and not created before openPanel(), so that a test
    // can put the key on the jack first.
    std::unique_ptr<QMXLoginViewController> panel_;

    PanelWithKey()
    {
        kit::core::UserDefaults::resetStandard();
        QMXMBankGlobal::sharedData().reset();
        bank_.configureClient();
        services_.install();
    }
    ~PanelWithKey() override
    {
        // The panel goes before the globals are reset and while the bank and the alert recorder
        // are still alive.
        panel_.reset();
        QMXMBankGlobal::sharedData().reset();
    }
    // Loads the view and waits until the certificate has filled the user name. The outcome of the
    // wait is not returned; if no key is found, the caller sees empty fields.
    void openPanel()
    {
        panel_ = QMXViewController::create<QMXLoginViewController>();
        panel_->view()->setFrame(QRectF(0, 0, 320, 568));
        // The key is looked for once the view has loaded.
        bank_.runUntil([&] { return !panel_->txtUserName()->text().isEmpty(); }, 30);
    }
};

TEST_F(PanelWithKey, PluggingAndPullingTheKeyFillsAndEmptiesTheFieldsAndLoginSignsIn)
{
    startKey();
    // Reported before the panel opens, so that the panel finds a key already in place instead of
    // seeing it plugged in.
    QWVAudioTransport::reportPresenceFromJack();
    openPanel();
    EXPECT_EQ(panel_->txtUserName()->text(), "C0012345");
    EXPECT_EQ(panel_->txtPassword()->text(), "U0001");
    // Pulling the key empties both fields, and plugging it in again has to read the certificate
    // afresh. Both are waited for, since the panel hears of the jack while the run loop turns.
    pipe_->unplug();
    ASSERT_TRUE(bank_.runUntil([&] { return panel_->txtUserName()->text().isEmpty(); }, 10));
    EXPECT_EQ(panel_->txtPassword()->text(), "");
    pipe_->plug();
    ASSERT_TRUE(bank_.runUntil([&] { return panel_->txtUserName()->text() == "C0012345"; }, 60));

    // The PIN is given before the press, because the login needs it for the signature. From here
    // the button runs the whole way through key, bank and session.
    typeAndConfirm(keysim::test::kPin);
    panel_->loginButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(bank_.runUntil([&] { return QMXShareUtil::checkLogin(); }, 60)) << error().toStdString();
    // The panel has switched to the signed-in view by itself, with the name taken from the bank's
    // reply.
    EXPECT_TRUE(panel_->loginView()->isHidden());
    EXPECT_EQ(panel_->userName()->text(), "张三");
    EXPECT_EQ(kit::core::UserDefaults::standard().string("KEY_SERIAL_NO"), QString::fromLatin1(keysim::test::kIdentity));
}

}  // namespace
