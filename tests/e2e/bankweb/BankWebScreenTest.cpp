// The bank web screen on real Chromium, offscreen, over the local bank's
// bridge pages inside the shell's side-bar container: the bar looks of code
// 02 with their geometry, the search, the action sheet of code 10, and the
// session and return-page commands 14, 25, 29 and 30.
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kembleKeyBoard/KembleView.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "kit/core/NotificationCenter.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScriptText.h"
#include "kit/ui/TextField.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/e2e/web/BridgePage.h"
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/BankWebPages.h"
#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/ServerTimeServices.h"
#include "tools/testbank/server/TestBank.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using kit::ui::ScriptText;
using qmxtest::BridgePage;
using qmxtest::LocalBank;
using testbank::BankWebPages;
using testbank::BridgeTestPage;

namespace {

const std::string kBridgePath = "/ent_bank/bridge/page.html";
const std::string kMainListPath = "/ent_bank/page/tolv/qybank/mainLists.html";
const std::string kReturnPath = "/ent_bank/page/tolv/bankweb/return.html";

// Each test gets a fresh client and navigation stack, while Chromium is installed once for the
// suite and the local bank is a shared instance. The tests act as the page does, by raising a
// numbered command, and then watch the native screen, the alerts, or the calls that come back to
// the page.
class BankWebScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    BankWebScreenTest()
    {
        // The pages must be on the bank before a screen asks for them, so both sets are installed
        // ahead of the stack.
        BridgeTestPage::install(LocalBank::shared());
        BankWebPages::install(LocalBank::shared());
        // The web-resource cache stays out of this suite (its own suite runs it).
        client_.servePagesPlain();
        // The shell's stack: the side-bar container on top, the tabs' stack inside.
        auto root = QMXViewController::create<QMXBaseViewController>();
        root->setTitle(QStringLiteral("首页"));
        auto content = std::make_unique<QMXNavigationController>(std::move(root));
        // The raw pointer is taken before the move that gives the stack to the container. nav_ and
        // container_ own nothing and hold as long as client_ keeps the shell.
        nav_ = content.get();
        auto container = std::make_unique<DrovaneController>(std::move(content),
                                                             std::make_unique<kit::ui::ViewController>());
        container_ = container.get();
        auto shell = std::make_unique<QMXNavigationController>(std::move(container));
        // The container draws its own screens' bars.
        shell->setNavigationBarHidden(true, false);
        // A host window is needed because the bar test grabs its pixels.
        client_.show(std::move(shell), qmxtest::E2eClient::Display::Host);
    }

    kit::test::RecordingAlertPresenter& shown() { return client_.alerts(); }

    QMXBankWebViewController* open()
    {
        auto made = QMXBankWebViewController::screenForPage(QString::fromLatin1(BridgeTestPage::pageService));
        QMXBankWebViewController* raw = made.get();
        // Read before the push, because the shared bank may already have served this page; the
        // wait below then looks for a new request rather than an old one.
        const size_t before = LocalBank::shared().getCount(kBridgePath);
        nav_->pushViewController(std::move(made), false);
        // The request alone does not mean the page can take commands, so the wait also needs the
        // bridge to be ready. A timeout is recorded as a failure but the screen is still returned,
        // since a fatal assertion cannot be used in a function with a return value.
        EXPECT_TRUE(LocalBank::runUntil(
            [&] { return LocalBank::shared().getCount(kBridgePath) > before && pageReady(raw); }, 20))
            << "no page";
        return raw;
    }
    QString eval(QMXBankWebViewController* screen, const QString& script)
    {
        return BridgePage::eval(*screen->baseWebView(), script);
    }
    bool pageReady(QMXBankWebViewController* screen) { return BridgePage::ready(*screen->baseWebView()); }
    void raise(QMXBankWebViewController* screen, const QString& code, const QString& name)
    {
        BridgePage::raise(*screen->baseWebView(), code, name);
    }
    // Raises an event and waits until the page has handed it out.
    void raiseTaken(QMXBankWebViewController* screen, const QString& code, const QString& name)
    {
        raise(screen, code, name);
        // An empty queue means the event was handed over, not that the screen has finished with
        // it, so callers still wait for the effect they check. The result of a script comes back
        // as text, hence the comparison with "0".
        EXPECT_TRUE(LocalBank::runUntil([&] { return eval(screen, QStringLiteral("webkitQueue.length")) == "0"; }, 10));
    }
    static std::vector<QJsonArray> callbackArgs() { return BridgePage::callbackArgs(); }
    static bool waitCallbacks(size_t n) { return BridgePage::waitCallbacks(n); }
    // A bar record the page computes: the script is what code 02 is given.
    void defineBar(QMXBankWebViewController* screen, const QString& name, const QString& title,
                   const QString& rightName = QStringLiteral("search"),
                   const QString& rightFunc = QStringLiteral("recordCallback"), bool back = true)
    {
        // Defines a page function that returns the record as JSON text; a test then raises code 02
        // with a call such as o2o() as its name. Titles and names go through ScriptText::quoted,
        // so they arrive as string literals, and exist is the string 'true' or 'false', not a
        // boolean. All five values are filled in one arg call, so a percent sign inside a title is
        // not taken for a placeholder.
        eval(screen, QStringLiteral("window.%1 = function(){ return JSON.stringify({title: %2, "
                                    "leftButton: {exist: %5, func: 'backHome()'}, "
                                    "rightButton: {exist: 'true', name: %3, func: %4}}); }")
                         .arg(name, ScriptText::quoted(title), ScriptText::quoted(rightName),
                              ScriptText::quoted(rightFunc), back ? QStringLiteral("'true'") : QStringLiteral("'false'")));
    }

    qmxtest::E2eClient client_;
    QMXNavigationController* nav_ = nullptr;
    DrovaneController* container_ = nullptr;
    int timeOuts_ = 0;
    // Declared last, so it is destroyed before timeOuts_, which its callback writes through the
    // captured this.
    kit::core::Subscription watch_ = kit::core::NotificationCenter::defaultCenter().observe(
        QString::fromLatin1(QMXBankWebViewController::kSessionTimeOut), nullptr,
        [this](const kit::core::Notification&) { ++timeOuts_; });
};

// One screen passes through four looks in turn, so each step also shows that the controls of the
// look before it are removed.
TEST_F(BankWebScreenTest, EachBarLookHasItsControlsWhereThePartPutsThem)
{
    QMXBankWebViewController* screen = open();
    QMXNavBar* bar = screen->navBar();
    ASSERT_EQ(bar->frame(), QRectF(0, 0, 320, 64));

    // The merchant search's page gives no back button: the city button takes its place.
    defineBar(screen, QStringLiteral("o2o"), QStringLiteral("searchSelectO2O"), QStringLiteral("search"),
              QStringLiteral("recordCallback"), false);
    raise(screen, QStringLiteral("02"), QStringLiteral("o2o()"));
    // The QR button belongs to this look alone among the four, so its presence tells that the
    // command has been carried out.
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->QRcoder() != nullptr; }, 10));
    EXPECT_FALSE(bar->leftBarButtonItem());
    EXPECT_EQ(screen->SearchView()->frame(), QRectF(90, 27, 160, 30));
    EXPECT_EQ(screen->cityName()->frame(), QRectF(10, 27, 60, 30));
    EXPECT_EQ(screen->QRcoder()->frame(), QRectF(270, 32, 25, 20));
    // The button lies inside the search field: it spans 220 to 240 and the field 90 to 250.
    EXPECT_EQ(screen->SearchButon()->frame(), QRectF(220, 32, 20, 20));
    EXPECT_EQ(screen->cityName()->titleForState(kit::ui::ControlState::Normal), QStringLiteral("成都"));
    EXPECT_EQ(bar->backgroundColor(), QMXBankWebViewController::barColor());
    // The search button shows once the field is edited.
    ASSERT_TRUE(screen->SearchView()->becomeFirstResponder());
    // Typed as input rather than set with setText, because the search button reacts to editing.
    screen->SearchView()->insertText(QStringLiteral("火锅"));
    EXPECT_FALSE(screen->SearchButon()->isHidden());
    QImage shot;
    // Drawing lags behind the view state, so the window is grabbed again until the colour appears.
    // At one pixel per point, (300, 5) is right of the QR button, which ends at 295, and above the
    // controls, so it shows bare bar. Each channel may be off by up to 7.
    const bool orange = LocalBank::runUntil([&] {
        shot = client_.host().grabWindow();
        const QColor c = shot.pixelColor(300, 5);
        return std::abs(c.red() - 255) < 8 && std::abs(c.green() - 162) < 8 && std::abs(c.blue() - 75) < 8;
    }, 20);
    // Written before the colour is asserted, so a failing run still leaves its picture.
    EXPECT_TRUE(qmxtest::Screens::write(shot, "bank-web-o2o-bar"));
    ASSERT_TRUE(orange) << shot.width() << "x" << shot.height() << " " << shot.pixelColor(300, 5).name().toStdString();
    // The bar is 64 of the screen's 568 points, scaled to the picture's real height: a grab 1,136
    // pixels high gives a strip of 128.
    EXPECT_TRUE(qmxtest::Screens::write(shot.copy(0, 0, shot.width(), shot.height() * 64 / 568),
                                        "bank-web-o2o-bar-only"));

    defineBar(screen, QStringLiteral("ticket"), QStringLiteral("searchSelectTicket"));
    raise(screen, QStringLiteral("02"), QStringLiteral("ticket()"));
    // The old look also has a search field, so waiting for the field alone would succeed at once;
    // the missing QR button is what marks the change.
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->QRcoder() == nullptr && screen->SearchView(); }, 10));
    EXPECT_EQ(screen->SearchView()->frame(), QRectF(90, 27, 160, 30));
    EXPECT_EQ(screen->SearchButon()->frame(), QRectF(220, 32, 20, 20));
    EXPECT_FALSE(screen->cityName());

    defineBar(screen, QStringLiteral("film"), QStringLiteral("电影票服务"), QStringLiteral("分享"));
    raise(screen, QStringLiteral("02"), QStringLiteral("film()"));
    // This look has no control of its own to wait for, so the new title serves as the sign that
    // the bar was rebuilt.
    ASSERT_TRUE(LocalBank::runUntil([&] { return bar->topItem()->title() == QStringLiteral("电影票服务"); }, 10));
    // Fails if either of the two controls is left over.
    EXPECT_FALSE(screen->SearchView() || screen->SearchButon());
    EXPECT_EQ(bar->backgroundColor(), QMXBankWebViewController::barColor());

    defineBar(screen, QStringLiteral("plain"), QStringLiteral("转账"), QStringLiteral("完成"));
    raise(screen, QStringLiteral("02"), QStringLiteral("plain()"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return bar->topItem()->title() == QStringLiteral("转账"); }, 10));
    // Once coloured, the bar of this screen stays so.
    EXPECT_EQ(bar->backgroundColor(), QMXBankWebViewController::barColor());
}

TEST_F(BankWebScreenTest, TheSearchCallsThePageWithTheExactTextAndRefusesAnEmptyField)
{
    QMXBankWebViewController* screen = open();
    defineBar(screen, QStringLiteral("o2o"), QStringLiteral("searchSelectO2O"));
    raise(screen, QStringLiteral("02"), QStringLiteral("o2o()"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->SearchView() != nullptr; }, 10));
    // The tap is sent straight to the button, so the field need not be edited first and is still
    // empty.
    screen->SearchButon()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    // Checked without waiting: the alert must be up by the time the tap returns.
    ASSERT_TRUE(shown().top());
    EXPECT_EQ(shown().top()->alert.title, QStringLiteral("温馨提示"));
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("请输入关键字,😄"));
    ASSERT_TRUE(shown().tap(0));

    // Both kinds of quote and the backslash would end or change a script literal if pasted in raw,
    // so the text arrives whole only when it is escaped.
    const QString text = QStringLiteral("it's \"火锅\" \\ 串串");
    screen->SearchView()->setText(text);
    ASSERT_TRUE(screen->SearchView()->becomeFirstResponder());
    // The return key must start the same search as the button.
    screen->SearchView()->pressReturn();
    ASSERT_TRUE(waitCallbacks(1));
    EXPECT_EQ(callbackArgs()[0], QJsonArray{text});
    // A single call also proves that the refused empty search never reached the page.
    EXPECT_EQ(callbackArgs().size(), 1u);
}

TEST_F(BankWebScreenTest, TheActionSheetRunsTheChosenScript)
{
    QMXBankWebViewController* screen = open();
    // Here the raised name is the list itself as JSON, not a call that computes it.
    raise(screen, QStringLiteral("10"),
          QStringLiteral("[{\"name\":\"转账\",\"func\":\"recordCallback('a')\"},"
                         "{\"name\":\"缴费\",\"func\":\"recordCallback('b')\"}]"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return shown().openCount() == 1; }, 10));
    // The page gives two entries; the cancel button is added by the screen.
    EXPECT_EQ(shown().top()->alert.buttonTitles(), QStringList({"转账", "缴费", "取消"}));
    // The second entry is chosen so that a sheet running the first script regardless would be
    // caught.
    ASSERT_TRUE(shown().tap(QStringLiteral("缴费")));
    ASSERT_TRUE(waitCallbacks(1));
    EXPECT_EQ(callbackArgs()[0], QJsonArray{"b"});
}

TEST_F(BankWebScreenTest, FourteenDropsTheSessionAndPostsTheTimeOutOnce)
{
    // A session has to exist beforehand, or its absence later would prove nothing.
    QMXMBankGlobal::sharedData().setLoginSession(std::make_shared<QMXLoginSession>());
    QMXBankWebViewController* screen = open();
    raiseTaken(screen, QStringLiteral("14"), QString());
    // The event has left the page by now, but the side bar opens in its own time, so this needs a
    // separate wait.
    ASSERT_TRUE(LocalBank::runUntil([&] { return container_->sidebarIsPresenting(); }, 10));
    EXPECT_FALSE(QMXMBankGlobal::sharedData().loginSession());
    EXPECT_EQ(container_->selectedSide(), 1);
    EXPECT_EQ(timeOuts_, 1);
}

TEST_F(BankWebScreenTest, TwentyNineKeepsTheSessionAndTheReturnCommandsHandBackOnce)
{
    QMXMBankGlobal::sharedData().setLoginSession(std::make_shared<QMXLoginSession>());
    QMXBankWebViewController* screen = open();
    // The apostrophe and the escaped double quotes check that the remembered text survives being
    // handed back through a script.
    const QString remembered = QStringLiteral("{\"url\":\"page/tolv/bankweb/return.html\",\"note\":\"it's \\\"back\\\"\"}");
    raiseTaken(screen, QStringLiteral("29"), remembered);
    ASSERT_TRUE(LocalBank::runUntil([&] { return container_->sidebarIsPresenting(); }, 10));
    // The difference from code 14: the side bar opens and the time-out is posted, yet the session
    // remains.
    EXPECT_TRUE(QMXMBankGlobal::sharedData().loginSession());
    EXPECT_EQ(timeOuts_, 1);
    // Closed without animation so that the bank screen is in front again before the return
    // commands are tried.
    container_->hideSidebarViewController(false);

    // 25: the remembered page, loaded once, then forgotten.
    raise(screen, QStringLiteral("25"), QString());
    // An absolute count, so it relies on this page not having been counted before; within this
    // file no other test asks for it.
    ASSERT_TRUE(LocalBank::runUntil([&] { return LocalBank::shared().getCount(kReturnPath) == 1; }, 15));
    // The load replaces the page, and events raised before the new page's bridge is ready would
    // not be handled by it.
    ASSERT_TRUE(LocalBank::runUntil([&] { return pageReady(screen); }, 15));
    EXPECT_EQ(screen->baseWebView()->url().path(), QStringLiteral("/ent_bank/page/tolv/bankweb/return.html"));

    // 30: the remembered call text, exactly once.
    raiseTaken(screen, QStringLiteral("30"), QStringLiteral("{\"callback\":\"recordCallback\"}"));
    // A repeat of the same command, which must now find nothing to hand back.
    raiseTaken(screen, QStringLiteral("30"), QStringLiteral("{\"callback\":\"recordCallback\"}"));
    // Raised last as a marker: once its call has arrived, the second 30 has had its turn, so
    // exactly two recorded calls mean that it made none.
    raise(screen, QStringLiteral("01"), QStringLiteral("recordCallback('after')"));
    ASSERT_TRUE(waitCallbacks(2));
    const auto args = callbackArgs();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], QJsonArray{remembered});
    EXPECT_EQ(args[1], QJsonArray{"after"});

    // 25 again: nothing remembered, the main list page.
    raise(screen, QStringLiteral("25"), QString());
    ASSERT_TRUE(LocalBank::runUntil([&] { return LocalBank::shared().getCount(kMainListPath) == 1; }, 15));
    // Still one: forgetting the page is what sends the second 25 elsewhere.
    EXPECT_EQ(LocalBank::shared().getCount(kReturnPath), 1u);
}

TEST_F(BankWebScreenTest, APasswordFieldOpensTheKeyboardWithTheServersTime)
{
    const std::string time = "20261226210000";
    // Installed before the screen opens, so the time is ready whenever the keyboard asks for it.
    testbank::ServerTimeServices::install(LocalBank::shared(), testbank::ServerTimeServices::Mode::Good, time);
    QMXBankWebViewController* screen = open();
    // The limit is given as the string '8', and the keyboard must end up with the number 8.
    eval(screen, QStringLiteral("window.pwdField = function(){ return JSON.stringify("
                                "{id: 'pwd', callback: 'recordCallback', type: '2', max: '8'}); }"));
    raise(screen, QStringLiteral("12"), QStringLiteral("pwdField()"));
    // The page's field is emptied first.
    ASSERT_TRUE(waitCallbacks(1));
    // The page's callback gets the field's id, an empty value and a length of 0.
    EXPECT_EQ(callbackArgs()[0], (QJsonArray{"pwd", "", "0"}));
    ASSERT_TRUE(screen->showKeyboardPassword());
    KembleView* view = screen->showKeyboardPassword()->myKeyboardView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->maxLength(), 8);
    // The keyboard is up before the answer arrives, so its time is waited for while the other
    // checks are immediate.
    ASSERT_TRUE(LocalBank::runUntil([&] { return view->timeStr() == QString::fromStdString(time); }, 15));
    EXPECT_EQ(LocalBank::shared().requestsFor(testbank::ServerTimeServices::service).size(), 1u);
}

TEST_F(BankWebScreenTest, ARefusedServerTimeShowsTheServersMessage)
{
    testbank::ServerTimeServices::install(LocalBank::shared(), testbank::ServerTimeServices::Mode::Refused);
    QMXBankWebViewController* screen = open();
    // The name is a plain expression instead of a page function, and it leaves out max.
    raise(screen, QStringLiteral("12"), QStringLiteral("JSON.stringify({id: 'pwd', callback: 'recordCallback', type: '2'})"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return shown().openCount() == 1; }, 15));
    EXPECT_EQ(shown().top()->alert.message, QString::fromUtf8(testbank::ServerTimeServices::refusal));
    ASSERT_TRUE(screen->showKeyboardPassword());
    // A refusal does not take the keyboard away: it stays up and holds this fixed fourteen-digit
    // time.
    EXPECT_EQ(screen->showKeyboardPassword()->myKeyboardView()->timeStr(), QStringLiteral("11111111111111"));
}

}  // namespace
