// The bank web screen on the scripted page engine and the manual clock: its
// frame and address rules, the bars of code 02 with their search, city and
// QR controls, the wait panel and the action sheet, keyboard notices, and
// the session and return-page commands.
#include "tests/kit/ui/UiFixture.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Base/BankScreenStage.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/BTViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginViewController.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shoppingAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRPayScanViewController.h"
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kembleKeyBoard/KembleView.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "QMXMobileBank/Share/Model/GetServerTimer.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/server/ServerTimeServices.h"
#include "tools/testbank/server/TestBank.h"
#include "tests/QMXMobileBank/Share/Model/test/QMXWebCacheModelTestApi.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/FakeWebEngine.h"
#include "kit/test/RecordingAlertPresenter.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/KeyboardNotice.h"
#include "kit/ui/TextField.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using kit::test::FakeWebEngine;
using kit::ui::Window;

namespace {

// It has no trailing slash, so expected addresses are built as kBase, a slash and the page path.
const QString kBase = QStringLiteral("https://127.0.0.1:8443/ent_bank");

// Builds the compact JSON that a page's bar script hands back for code 02. The left button is
// there in every result and runs goBack(); the right one depends on rightName. For example,
// navigator("转账") yields a title and a left button and no rightButton key.
QString navigator(const QString& title, const QString& rightName = QString(), const QString& rightFunc = QString())
{
    QJsonObject bar{{"title", title}, {"leftButton", QJsonObject{{"exist", "true"}, {"func", "goBack()"}}}};
    // The test is for null, not for empty: a caller that passes "" still gets a right button with
    // a blank name, while leaving the argument out gives none.
    if (!rightName.isNull())
        bar.insert("rightButton", QJsonObject{{"exist", "true"}, {"name", rightName}, {"func", rightFunc}});
    return QString::fromUtf8(QJsonDocument(bar).toJson(QJsonDocument::Compact));
}

// Common ground for the bank screen tests. A test scripts the page's answers in page.results,
// opens a screen, raises a page command and then looks at the screen, the scripts the page ran,
// the alerts or the loaded addresses. window and page are references into stage, so stage has to
// be declared before them.
class BankWebTest : public UiTest {
protected:
    // Declared first, so it exists before the constructor body writes its settings and is
    // destroyed after the stage.
    kit::test::SettingsScope settings;
    // The cache's files stay out of these tests; one test turns the redirect on.
    BankScreenStage stage;
    Window& window = stage.window();
    FakeBankPage& page = stage.page();
    // Null until start() has run; open() takes null as the sign that no stack is up yet.
    QMXNavigationController* nav = nullptr;
    // Set only by start(true). Tests on a plain stack must not touch it.
    DrovaneController* container = nullptr;

    // The shared data outlives a single test, so the page address, the script text and the city
    // are blanked here as well as in the destructor. A value left over from elsewhere would
    // otherwise change which page code 25 loads or which city the button shows.
    BankWebTest()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Settings::shared().set(QStringLiteral("server.productionBase"), kBase);
        // The city button falls back to this name when no located city is set, which is why the
        // merchant bar test expects 成都.
        kit::core::Settings::shared().set(QString::fromLatin1(QMXBankWebViewController::kHomeCitySetting),
                                          QStringLiteral("成都"));
        QMXMBankGlobal::sharedData().setUrl(QString());
        QMXMBankGlobal::sharedData().setJS(QString());
        QMXMBankGlobal::sharedData().setCityName(QString());
    }
    // The order matters. The web cache is shut down before the switches it was started from are
    // reset, and the stage is closed in the body, while the members of this fixture still live.
    // The session and the strings go last, once the screens that could use them are down. Members
    // of a derived fixture are already destroyed when this body runs.
    ~BankWebTest() override
    {
        QMXWebCacheModelTestApi::shutDown();
        QMXMBankGlobal::sharedData().reset();
        stage.close();
        QMXMBankGlobal::sharedData().setLoginSession(nullptr);
        QMXMBankGlobal::sharedData().setUrl(QString());
        QMXMBankGlobal::sharedData().setJS(QString());
        QMXMBankGlobal::sharedData().setCityName(QString());
    }

    // A plain stack, or the shell's: a stack whose top is the side-bar
    // container, the content a stack of its own.
    void start(bool shell)
    {
        // Every stack begins with this plain root screen, so popping to the root leaves exactly
        // one controller.
        auto root = QMXViewController::create<QMXBaseViewController>();
        root->setTitle(QStringLiteral("首页"));
        auto stack = std::make_unique<QMXNavigationController>(std::move(root));
        // The reference is taken before the stack is moved. Moving the unique_ptr leaves the
        // controller at its address, so content stays valid, and the later calls need not read
        // stack in the same argument list that moves it away.
        QMXNavigationController& content = *stack;
        if (shell) {
            auto made = std::make_unique<DrovaneController>(std::move(stack), std::make_unique<kit::ui::ViewController>());
            // Kept as a raw pointer before ownership passes to the outer stack; after the move
            // made is empty.
            container = made.get();
            nav = &stage.show(std::make_unique<QMXNavigationController>(std::move(made)), content);
        } else {
            nav = &stage.show(std::move(stack), content);
        }
        // The clock is manual, so the first appearance is carried through by this step and not by
        // waiting.
        advance(1);
    }
    // Pushes the screen and lets the push finish. The stack owns the screen afterwards; the
    // returned pointer is good until the screen is popped or the stage closes.
    QMXBankWebViewController* open(std::unique_ptr<QMXBankWebViewController> screen)
    {
        // A test that needs the shell has to call start(true) before its first open(), because
        // otherwise a plain stack is made here. A second open() in one test pushes onto the same
        // stack.
        if (!nav)
            start(false);
        QMXBankWebViewController* raw = stage.push(std::move(screen), true);
        advance(1);
        // Layout is forced so that frames can be read directly after opening.
        window.layoutIfNeededTree();
        return raw;
    }
    QMXBankWebViewController* open(const QString& path = QStringLiteral("page/a.html"))
    {
        return open(QMXBankWebViewController::screenForPage(path));
    }
    // Sends one page command and gives it time to take effect. For codes 02 and 12 the second
    // argument is a script, whose answer must already be in page.results; for 10, 13, 29 and 30 it
    // is the argument text itself.
    void raise(const QString& code, const QString& name)
    {
        page.raise(code, name);
        // The time passes in two steps, so work that the first step sets off has a turn in the
        // second before the layout is brought up to date.
        advance(0.1);
        advance(0.05);
        window.layoutIfNeededTree();
    }
    kit::test::RecordingAlertPresenter& shown() { return stage.alerts(); }
    FakeWebEngine& engine() { return stage.engine(); }
    // back() needs at least one recorded request, so this is for use after a screen has been
    // opened.
    QString lastLoad() { return engine().loadedRequests().back().toString(); }
};

// --- frame, bar and address ---------------------------------------------------------

TEST_F(BankWebTest, AShortScreenGivesTheWebViewItsHeightLessOneHundredTen)
{
    {
        // The profile holds for the inner block, so the second screen below is built on the
        // default device again.
        kit::test::DeviceProfileScope phone(kit::core::DeviceProfile::iPhone4());
        auto screen = QMXBankWebViewController::screenForPage(QStringLiteral("page/a.html"));
        screen->view();
        // The phone is 480 points high: 480 - 110 = 370.
        EXPECT_EQ(screen->baseWebView()->frame().height(), 370);
    }
    auto screen = QMXBankWebViewController::screenForPage(QStringLiteral("page/a.html"));
    screen->view();
    // On the taller default screen the web view loses just the height of the bar, 64, which leaves
    // 504.
    EXPECT_EQ(screen->baseWebView()->frame().height(), 568 - 64);
}

TEST_F(BankWebTest, TheScreenStartsTheWebCacheAsTheGlobalSwitchesSay)
{
    // The switch has to be set before open(), since opening the screen is what passes it to the
    // cache. The assertion that follows shows that setting it alone changes nothing.
    QMXMBankGlobal::sharedData().setIsUseCryptRedirect(true);
    ASSERT_FALSE(QMXWebCacheModel::sharedModel().isUseRedirect());
    open();
    EXPECT_TRUE(QMXWebCacheModel::sharedModel().isUseRedirect());
}

TEST_F(BankWebTest, APushedScreenKeepsTheBackItemUntilAPageBar)
{
    QMXBankWebViewController* screen = open();
    QMXNavBar* bar = screen->navBar();
    ASSERT_TRUE(bar->leftBarButtonItem());
    EXPECT_EQ(bar->leftBarButtonItem()->style(), QMXBarButtonItem::Back);
    // This bar names no left button, so the back item of the push is removed and nothing takes its
    // place.
    page.results.insert(QStringLiteral("bar()"), R"j({"title":"t"})j");
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    EXPECT_FALSE(bar->leftBarButtonItem());
}

TEST_F(BankWebTest, TheServerPathIsLoadedAndAFullUrlScreenKeepsItsAddress)
{
    open(QStringLiteral("page/a.html"));
    EXPECT_EQ(lastLoad(), kBase + QStringLiteral("/page/a.html"));

    // The address is complete, and the flag set on the next line is what keeps the server base
    // from being put in front of it. It must be set before the push, as opening starts the load.
    auto full = QMXBankWebViewController::screenForPage(QStringLiteral("https://www.example.com/pay.html"));
    full->setIsUseFullURL(true);
    QMXBankWebViewController* screen = open(std::move(full));
    EXPECT_EQ(lastLoad(), QStringLiteral("https://www.example.com/pay.html"));
    // A later appearance reloads the same page, not a server path made of it.
    screen->viewWillAppear(false);
    // This looks at the last request, so it would catch a reload that had joined the server base
    // and the full address.
    EXPECT_EQ(lastLoad(), QStringLiteral("https://www.example.com/pay.html"));
    // Other addresses of the screen are server pages.
    EXPECT_EQ(screen->getServerURL(QStringLiteral("page/b.html")), kBase + QStringLiteral("/page/b.html"));
}

TEST_F(BankWebTest, AFullAddressFieldIsLoadedAsItStands)
{
    auto made = QMXBankWebViewController::screenForPage(QStringLiteral("page/a.html"));
    // The screen has both a page path and a full address here; the full address wins, query
    // included, without the full-URL flag.
    made->setRequestFullURL(kBase + QStringLiteral("/page/full.html?x=1"));
    open(std::move(made));
    EXPECT_EQ(lastLoad(), kBase + QStringLiteral("/page/full.html?x=1"));
}

// --- code 02 ------------------------------------------------------------------------------

TEST_F(BankWebTest, TheMerchantSearchBarPlacesItsControlsOnTheBar)
{
    QMXBankWebViewController* screen = open();
    page.results.insert(QStringLiteral("bar()"), navigator(QStringLiteral("searchSelectO2O"), "search", "find"));
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    QMXNavBar* bar = screen->navBar();
    ASSERT_EQ(bar->frame().size(), QSizeF(320, 64));
    ASSERT_TRUE(screen->SearchView() && screen->SearchButon() && screen->cityName() && screen->QRcoder());
    // The field spans x 90 to 250, between the city button, which ends at 70, and the QR button,
    // which starts at 270. All are centred on y = 42: 27 + 30 / 2 for the field and the city
    // button, 32 + 20 / 2 for the QR and search buttons.
    EXPECT_EQ(screen->SearchView()->frame(), QRectF(90, 27, 160, 30));
    EXPECT_EQ(screen->cityName()->frame(), QRectF(10, 27, 60, 30));
    EXPECT_EQ(screen->QRcoder()->frame(), QRectF(270, 32, 25, 20));
    // The search button, x 220 to 240, lies over the right end of the field, which reaches to 250.
    // It must therefore come after the field in the subview order checked below.
    EXPECT_EQ(screen->SearchButon()->frame(), QRectF(220, 32, 20, 20));
    // It stays hidden until the field is being edited; the editing test covers the change.
    EXPECT_TRUE(screen->SearchButon()->isHidden());
    EXPECT_EQ(screen->SearchView()->placeholder(), QStringLiteral("请输入关键字"));
    EXPECT_EQ(screen->SearchView()->superview(), bar);
    EXPECT_EQ(screen->cityName()->titleForState(kit::ui::ControlState::Normal), QStringLiteral("成都"));
    EXPECT_EQ(bar->backgroundColor(), QMXBankWebViewController::barColor());
    // The colour shows instead of the background image, so the image has to be gone.
    EXPECT_TRUE(bar->bgImg().isNull());
    // The title sent by the page is a keyword that selects the search bar, so it must not appear
    // as text.
    EXPECT_EQ(bar->topItem()->title(), QString());
    // Field, search button, city button, QR button: the bar's last four, in order.
    const auto& subviews = bar->subviews();
    // The size is unsigned: with fewer than four subviews the subtractions below would wrap round,
    // so the test stops here first.
    ASSERT_GE(subviews.size(), 4u);
    EXPECT_EQ(subviews[subviews.size() - 4], screen->SearchView());
    EXPECT_EQ(subviews[subviews.size() - 3], screen->SearchButon());
    EXPECT_EQ(subviews[subviews.size() - 2], screen->cityName());
    EXPECT_EQ(subviews[subviews.size() - 1], screen->QRcoder());
}

TEST_F(BankWebTest, TheCityButtonShowsTheLocatedCity)
{
    // A located city takes precedence over the home city 成都 set by the fixture. It is stored
    // before the bar is raised, because the bar gives the button its title.
    QMXMBankGlobal::sharedData().setCityName(QStringLiteral("泉州"));
    QMXBankWebViewController* screen = open();
    page.results.insert(QStringLiteral("bar()"), navigator(QStringLiteral("searchSelectO2O")));
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    ASSERT_TRUE(screen->cityName());
    EXPECT_EQ(screen->cityName()->titleForState(kit::ui::ControlState::Normal), QStringLiteral("泉州"));
}

// One bar title with the look expected from it. field stands for the text field together with its
// search button, city for the city and QR buttons together, and coloured for the bar colour in
// place of the background image.
struct BarRow {
    const char* name;
    QString title;
    bool field, city, coloured;
    QString shownTitle;
};
// Makes a failure report show the row's name instead of the raw bytes of the struct.
void PrintTo(const BarRow& r, std::ostream* os) { *os << r.name; }

class BarLookTest : public BankWebTest, public ::testing::WithParamInterface<BarRow> {};

TEST_P(BarLookTest, TheTitleChoosesTheBar)
{
    const BarRow& row = GetParam();
    QMXBankWebViewController* screen = open();
    // Read before the bar command, so that the ordinary row can check that the colour was left as
    // it was.
    const QColor before = screen->navBar()->backgroundColor();
    page.results.insert(QStringLiteral("bar()"), navigator(row.title));
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    EXPECT_EQ(screen->SearchView() != nullptr, row.field);
    EXPECT_EQ(screen->SearchButon() != nullptr, row.field);
    EXPECT_EQ(screen->cityName() != nullptr, row.city);
    EXPECT_EQ(screen->QRcoder() != nullptr, row.city);
    EXPECT_EQ(screen->navBar()->backgroundColor(),
              row.coloured ? QMXBankWebViewController::barColor() : before);
    // Colour and image exclude each other: a coloured bar has no image, and an uncoloured one
    // keeps it.
    EXPECT_EQ(screen->navBar()->bgImg().isNull(), row.coloured);
    EXPECT_EQ(screen->navBar()->topItem()->title(), row.shownTitle);
    // The next bar, whatever it is, takes the search controls away; the colour stays.
    page.results.insert(QStringLiteral("bar2()"), navigator(QStringLiteral("转账")));
    raise(QStringLiteral("02"), QStringLiteral("bar2()"));
    EXPECT_FALSE(screen->SearchView() || screen->SearchButon() || screen->cityName() || screen->QRcoder());
    // After an ordinary bar the image is still missing in the coloured rows, so a plain title does
    // not undo an earlier colour.
    EXPECT_EQ(screen->navBar()->bgImg().isNull(), row.coloured);
}

// The rows separate three effects. Only the o2o title brings the city and QR buttons, both search
// keywords bring the field and hide the title, and the two service titles are coloured yet keep
// their text and have no field. The short names serve as test names, which must be plain ASCII
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, BarLookTest,
    ::testing::Values(BarRow{"o2o", "searchSelectO2O", true, true, true, ""},
                      BarRow{"ticket", "searchSelectTicket", true, false, true, ""},
                      BarRow{"film", "电影票服务", false, false, true, "电影票服务"},
                      BarRow{"sights", "景区门票服务", false, false, true, "景区门票服务"},
                      BarRow{"ordinary", "转账", false, false, false, "转账"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BankWebTest, ABarScriptWithoutAResultStillTakesTheSearchControlsAway)
{
    QMXBankWebViewController* screen = open();
    page.results.insert(QStringLiteral("bar()"), navigator(QStringLiteral("searchSelectO2O")));
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    ASSERT_TRUE(screen->SearchView());
    // No answer is stored under this script, so the command arrives without a bar description. The
    // old controls still have to go, because they are removed whether or not a new bar can be
    // built.
    raise(QStringLiteral("02"), QStringLiteral("nothing()"));
    EXPECT_FALSE(screen->SearchView() || screen->cityName());
    EXPECT_EQ(screen->navBar()->topItem()->title(), QString());
}

// A right button name with the look expected from it: title is the text left on the item, and
// image says whether a picture stands in for it.
struct RightRow {
    const char* name;
    QString buttonName;
    QString title;
    bool image;
};
void PrintTo(const RightRow& r, std::ostream* os) { *os << r.name; }

class RightButtonTest : public BankWebTest, public ::testing::WithParamInterface<RightRow> {};

TEST_P(RightButtonTest, NamedButtonsHaveTheirLooksAndStillRunTheScript)
{
    QMXBankWebViewController* screen = open();
    page.results.insert(QStringLiteral("bar()"), navigator(QStringLiteral("转账"), GetParam().buttonName, "tapped()"));
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    QMXNavBar* bar = screen->navBar();
    ASSERT_TRUE(bar->rightBarButtonItem());
    EXPECT_EQ(bar->rightBarButtonItem()->title(), GetParam().title);
    EXPECT_EQ(!bar->rightBarButtonItem()->img().isNull(), GetParam().image);
    // The action is run through the bar item itself, so the test shows that a button whose text
    // was replaced by a picture still carries the page's script.
    ASSERT_TRUE(bar->rightBarButtonItem()->performAction(*bar->rightButton()));
    advance(0.05);
    EXPECT_TRUE(page.ran(QStringLiteral("tapped()")));
}

// The search row is the odd one: it has neither text nor image, but the item exists and runs its
// script. A name without a special look, such as 完成, is shown as it is.
INSTANTIATE_TEST_SUITE_P(Rows, RightButtonTest,
                         ::testing::Values(RightRow{"share", "分享", "", true}, RightRow{"search", "search", "", false},
                                           RightRow{"cart", "shopCart", "", true},
                                           RightRow{"titled", "完成", "完成", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- search ---------------------------------------------------------------------------

class SearchTest : public BankWebTest {
protected:
    // Owned by the navigation stack; it stays valid in these tests because the search screen is
    // not popped.
    QMXBankWebViewController* screen = nullptr;
    void SetUp() override
    {
        screen = open();
        // The function is given as the bare name find, without brackets, because the search adds
        // the typed text as its argument.
        page.results.insert(QStringLiteral("bar()"), navigator(QStringLiteral("searchSelectO2O"), "search", "find"));
        raise(QStringLiteral("02"), QStringLiteral("bar()"));
        ASSERT_TRUE(screen->SearchView());
        // Opening the screen and building the bar may run scripts of their own. Clearing the list
        // lets the tests count just what the search causes.
        page.scripts.clear();
    }
};

TEST_F(SearchTest, AnEmptyFieldIsRefusedWithTheAlert)
{
    // The right button does the search on this bar. With nothing typed it stops at the alert, so
    // find is never called with an empty text.
    screen->rightBarButtonPressed();
    advance(0.05);
    ASSERT_TRUE(shown().top());
    EXPECT_EQ(shown().top()->alert.title, QStringLiteral("温馨提示"));
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("请输入关键字,😄"));
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(SearchTest, TheSearchCallsThePageWithTheTextAndTheWaitPanelPutsItBack)
{
    // The apostrophe would end a single-quoted script string early. The expected call is built
    // with callbackCall, so both sides use the same quoting.
    screen->SearchView()->setText(QStringLiteral("it's 火锅"));
    screen->rightBarButtonPressed();
    advance(0.05);
    const QString call = QMXBaseWebViewController::callbackCall(QStringLiteral("find"), {QStringLiteral("it's 火锅")});
    EXPECT_EQ(page.count(call), 1);
    // The text is also remembered on the screen, outside the field, because the next bar command
    // throws the field away.
    EXPECT_EQ(screen->searchContext(), QStringLiteral("it's 火锅"));
    // The page rebuilds its bar while it searches: the text comes back on close.
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    ASSERT_TRUE(screen->SearchView());
    // The new field starts blank; the remembered text is not put back by the bar command itself.
    EXPECT_EQ(screen->SearchView()->text(), QString());
    raise(QStringLiteral("04"), QStringLiteral("showWaitPanel()"));
    // Closing the wait panel marks the end of the page's search, and that is when the text returns
    // to the new field.
    raise(QStringLiteral("04"), QStringLiteral("closeWaitPanel()"));
    EXPECT_EQ(screen->SearchView()->text(), QStringLiteral("it's 火锅"));
    EXPECT_TRUE(shown().shown().empty());
}

TEST_F(SearchTest, EditingShowsTheButtonAndTheReturnKeySearches)
{
    kit::ui::TextField* field = screen->SearchView();
    // Starting to edit is what reveals the search button; no text is needed for it.
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(screen->SearchButon()->isHidden());
    field->insertText(QStringLiteral("面"));
    // The return key does two things: it runs the same search as the button and it ends editing.
    field->pressReturn();
    advance(0.05);
    EXPECT_EQ(page.count(QMXBaseWebViewController::callbackCall(QStringLiteral("find"), {QStringLiteral("面")})), 1);
    EXPECT_FALSE(field->isEditing());
}

TEST_F(SearchTest, PickingACityShowsItOnTheButtonWithoutAReload)
{
    screen->AddressleftBarButtonPressed();
    advance(1);
    auto* picker = dynamic_cast<BTViewController*>(nav->topViewController());
    ASSERT_TRUE(picker);
    // Counted after the picker is up, so a load made by the return to the web screen would show as
    // a difference.
    const std::size_t loads = engine().loadedRequests().size();
    const QString city = picker->arrayHotCity().value(0);
    ASSERT_FALSE(city.isEmpty());
    // Section 0, row 0 is the first hot city, the one read from the list just above.
    picker->didSelectRow(*picker->tableView(), kit::ui::IndexPath{0, 0});
    advance(1);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->cityName()->titleForState(kit::ui::ControlState::Normal), city);
    EXPECT_EQ(engine().loadedRequests().size(), loads);
    // The page is not told about the choice by a script either; the button title is the one change
    // checked here.
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(SearchTest, TheQrButtonOpensThePayScanner)
{
    screen->QRcoder()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    advance(1);
    auto* scanner = dynamic_cast<QRPayScanViewController*>(nav->topViewController());
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->title(), QStringLiteral("扫一扫"));
}

// --- code 10 ---------------------------------------------------------------------------

TEST_F(BankWebTest, TheActionSheetRunsTheChosenScript)
{
    open();
    raise(QStringLiteral("10"), R"j([{"name":"转账","func":"a()"},{"name":"缴费","func":"b()"}])j");
    ASSERT_TRUE(shown().top());
    EXPECT_EQ(shown().top()->alert.style, kit::core::AlertSpec::Style::ActionSheet);
    // The cancel entry is added by the screen after the page's own entries, so their positions
    // match the positions in the page's list.
    EXPECT_EQ(shown().top()->alert.buttonTitles(), QStringList({"转账", "缴费", "取消"}));
    ASSERT_TRUE(shown().tap(QStringLiteral("缴费")));
    advance(0.05);
    EXPECT_TRUE(page.ran(QStringLiteral("b()")));
    EXPECT_FALSE(page.ran(QStringLiteral("a()")));

    raise(QStringLiteral("10"), R"j([{"name":"转账","func":"a()"},{"name":"缴费","func":"b()"}])j");
    // Cleared after the sheet is up and before the tap, so the check covers the cancel button
    // alone.
    page.scripts.clear();
    ASSERT_TRUE(shown().tap(QStringLiteral("取消")));
    advance(0.05);
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(BankWebTest, AnActionSheetArgumentThatIsNoListOrEmptyShowsNothing)
{
    open();
    // Three ways to have no entries: an empty list, JSON that is an object and not a list, and
    // text that is not JSON. None may leave a sheet that offers nothing but cancel.
    for (const QString& argument : {QStringLiteral("[]"), QStringLiteral("{\"name\":\"x\"}"), QStringLiteral("a()")})
        raise(QStringLiteral("10"), argument);
    EXPECT_TRUE(shown().shown().empty());
}

TEST_F(BankWebTest, AnEntryWithoutAScriptKeepsTheOthersAligned)
{
    open();
    // The first entry has no script and the second is a number. Both keep a button, the number
    // with a blank title, because dropping one would shift the later scripts against their
    // buttons.
    raise(QStringLiteral("10"), R"j([{"name":"甲"},5,{"name":"丙","func":"c()"}])j");
    ASSERT_TRUE(shown().top());
    EXPECT_EQ(shown().top()->alert.buttonTitles(), QStringList({"甲", "", "丙", "取消"}));
    // Tapped by position counted from zero: 甲 is 0, the blank one 1 and 丙 2, so c() must run.
    ASSERT_TRUE(shown().tap(2));
    advance(0.05);
    EXPECT_TRUE(page.ran(QStringLiteral("c()")));
}

// --- keyboard notices ----------------------------------------------------------------------

TEST_F(BankWebTest, TheSystemKeyboardLiftsTheSheetAndClosesTheSecureKeyboards)
{
    QMXBankWebViewController* screen = open();
    auto sheet = shoppingAlert::loadFromNib();
    shoppingAlert* raw = window.rootViewController()->view()->add(std::move(sheet));
    advance(1.5);  // the sheet's own slide up
    const double sheetHeight = raw->frame().height();
    // The sheet is put with its lower edge at the bottom of the 568-point window, which gives the
    // lift a known starting point.
    raw->setFrame(QRectF(0, 568 - sheetHeight, 320, sheetHeight));
    // The view tree owns the sheet; the screen is handed just the pointer it needs to move it.
    screen->setSAlert(raw);
    // Gives the screen a password and an amount keyboard at once, to show that both are closed
    // when the system keyboard comes up.
    for (int i = 0; i < 2; ++i) {
        auto keyboard = std::make_unique<kembleKeyBoard>();
        keyboard->initKembleKeboard();
        if (i == 0)
            screen->setShowKeyboardPassword(std::move(keyboard));
        else
            screen->setShowKeyboardFinance(std::move(keyboard));
    }
    auto field = std::make_unique<kit::ui::TextField>(QRectF(0, 100, 100, 30));
    kit::ui::TextField* typed = screen->view()->add(std::move(field));
    ASSERT_TRUE(typed->becomeFirstResponder());
    advance(0.5);
    // The lower edge of the sheet now rests on top of the system keyboard: its y has dropped by
    // exactly the keyboard's height.
    EXPECT_EQ(raw->frame().y(), 568 - kit::ui::KeyboardNotice::kHeight - sheetHeight);
    EXPECT_FALSE(screen->showKeyboardPassword());
    EXPECT_FALSE(screen->showKeyboardFinance());
    typed->resignFirstResponder();
    advance(0.5);
    // The sheet goes back to the bottom, but the secure keyboards closed before stay closed.
    EXPECT_EQ(raw->frame().y(), 568 - sheetHeight);
}

TEST_F(BankWebTest, KeyboardNoticesAreHeardOnlyWhileTheScreenIsShown)
{
    QMXBankWebViewController* screen = open();
    screen->setShowKeyboardNumber(std::make_unique<kembleKeyBoard>());
    // The notice is delivered during post(), so the result can be checked without advancing the
    // clock.
    kit::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(QMXBankWebViewController::kHiddenKeyBoard));
    EXPECT_FALSE(screen->showKeyboardNumber());
    // Pushing another screen hides this one without destroying it, so its pointer and its setters
    // remain usable. The same notice must then leave the keyboard alone.
    nav->pushViewController(QMXViewController::create<QMXBaseViewController>(), false);
    advance(1);
    screen->setShowKeyboardNumber(std::make_unique<kembleKeyBoard>());
    kit::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(QMXBankWebViewController::kHiddenKeyBoard));
    EXPECT_TRUE(screen->showKeyboardNumber());
}

TEST_F(BankWebTest, ThePageBackButtonTakesTheSheetAway)
{
    QMXBankWebViewController* screen = open();
    page.results.insert(QStringLiteral("bar()"), navigator(QStringLiteral("转账")));
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    shoppingAlert* raw = window.rootViewController()->view()->add(shoppingAlert::loadFromNib());
    screen->setSAlert(raw);
    // The left button comes from the page's bar, so it runs goBack() in the page and also removes
    // the sheet and clears the screen's pointer to it.
    screen->leftBarButtonPressed();
    advance(0.05);
    EXPECT_FALSE(screen->SAlert());
    EXPECT_TRUE(page.ran(QStringLiteral("goBack()")));
}

// --- element frames ------------------------------------------------------------------------

TEST_F(BankWebTest, AnElementFrameNeedsFourNumbers)
{
    EXPECT_EQ(QMXBankWebViewController::frameFromText(QStringLiteral("10,20.5,30,40")), QRectF(10, 20.5, 30, 40));
    // Three numbers are not padded with a zero; a text without four numbers gives the empty
    // rectangle, as does a null one.
    EXPECT_EQ(QMXBankWebViewController::frameFromText(QStringLiteral("10,20,30")), QRectF());
    EXPECT_EQ(QMXBankWebViewController::frameFromText(QString()), QRectF());
    // The id goes into a single-quoted script string. Each quote in it gets a backslash, so
    // a');x(' is looked up as one odd id and does not end the string.
    EXPECT_TRUE(QMXBankWebViewController::frameOfElementScript(QStringLiteral("a');x('"))
                    .contains(QStringLiteral("document.getElementById('a\\');x(\\'')")));
}

// --- session and return-page commands ------------------------------------------------------

class SessionTest : public BankWebTest {
protected:
    // Counts the session notices. It is declared before the subscription, so it is set to zero
    // before the observer exists and outlives it.
    int timeOuts = 0;
    // The observer captures this fixture, and as a member it is removed when the fixture goes.
    kit::core::Subscription watch = kit::core::NotificationCenter::defaultCenter().observe(
        QString::fromLatin1(QMXBankWebViewController::kSessionTimeOut), nullptr,
        [this](const kit::core::Notification&) { ++timeOuts; });
};

TEST_F(SessionTest, FourteenDropsTheSessionAndBringsUpTheLoginPanelOnce)
{
    // The shell has to be up before open(), since the login panel is a side of its container.
    start(true);
    QMXMBankGlobal::sharedData().setLoginSession(std::make_shared<QMXLoginSession>());
    open();
    raise(QStringLiteral("14"), QString());
    advance(1);
    EXPECT_FALSE(QMXMBankGlobal::sharedData().loginSession());
    // The count is exact: a second notice for the same command would fail the test as surely as a
    // missing one.
    EXPECT_EQ(timeOuts, 1);
    EXPECT_TRUE(container->sidebarIsPresenting());
    EXPECT_EQ(container->selectedSide(), 1);
}

TEST_F(SessionTest, FourteenLogsOutEvenWithoutTheShell)
{
    QMXMBankGlobal::sharedData().setLoginSession(std::make_shared<QMXLoginSession>());
    open();
    raise(QStringLiteral("14"), QString());
    EXPECT_FALSE(QMXMBankGlobal::sharedData().loginSession());
    // On a plain stack there is no login panel to bring up. The session is dropped all the same,
    // but no time-out notice is posted.
    EXPECT_EQ(timeOuts, 0);
}

TEST_F(SessionTest, TwentyNineKeepsTheSessionAndTwentyFiveReturnsToThePageOnce)
{
    start(true);
    QMXMBankGlobal::sharedData().setLoginSession(std::make_shared<QMXLoginSession>());
    open();
    // Code 29 also brings up the login panel, but unlike 14 it keeps the session and remembers the
    // page to come back to.
    raise(QStringLiteral("29"), R"j({"url":"page/tolv/bankweb/return.html"})j");
    advance(1);
    EXPECT_TRUE(QMXMBankGlobal::sharedData().loginSession());
    EXPECT_EQ(timeOuts, 1);
    EXPECT_TRUE(container->sidebarIsPresenting());
    EXPECT_EQ(QMXMBankGlobal::sharedData().url(), QStringLiteral("page/tolv/bankweb/return.html"));
    // The first 25 loads the remembered page and uses it up. The second finds none and goes to the
    // main list page.
    raise(QStringLiteral("25"), QString());
    EXPECT_EQ(lastLoad(), kBase + QStringLiteral("/page/tolv/bankweb/return.html"));
    raise(QStringLiteral("25"), QString());
    EXPECT_EQ(lastLoad(), kBase + QStringLiteral("/page/tolv/qybank/mainLists.html"));
}

TEST_F(SessionTest, ThirtyHandsTheRememberedCallBackExactlyOnce)
{
    QMXBankWebViewController* screen = open();
    // The text holds a single quote and escaped double quotes, so it comes back unchanged only if
    // it is quoted correctly as one script argument.
    const QString remembered = R"j({"url":"page/x.html","data":"it's \"quoted\""})j";
    // Nothing is remembered yet, so the callback must not be run, not even with an empty argument.
    raise(QStringLiteral("30"), R"j({"callback":"early"})j");
    EXPECT_FALSE(page.ran(QMXBaseWebViewController::callbackCall(QStringLiteral("early"), {QString()})));
    raise(QStringLiteral("29"), remembered);
    // A request that cannot be read has no callback to answer. It must not use up the remembered
    // text, which the next line checks.
    raise(QStringLiteral("30"), QStringLiteral("not json"));
    EXPECT_EQ(QMXMBankGlobal::sharedData().JS(), remembered);
    raise(QStringLiteral("30"), R"j({"callback":"back"})j");
    // The second identical request finds the text already handed over, so the call count below
    // stays at one.
    raise(QStringLiteral("30"), R"j({"callback":"back"})j");
    const QString call = QMXBaseWebViewController::callbackCall(QStringLiteral("back"), {remembered});
    EXPECT_EQ(page.count(call), 1);
    // The count by prefix also catches a call to back with other arguments, such as an empty text,
    // which the exact count above would miss.
    EXPECT_EQ(std::count_if(page.scripts.begin(), page.scripts.end(),
                            [](const QString& s) { return s.startsWith(QLatin1String("back(")); }),
              1);
    EXPECT_EQ(screen->callMethod(), QStringLiteral("back"));
}

TEST_F(SessionTest, TwentyNineWithoutJsonKeepsTheFormerPage)
{
    open();
    QMXMBankGlobal::sharedData().setUrl(QStringLiteral("page/old.html"));
    // This is valid JSON but a list, so it has no url to take. The former page stays, while the
    // raw text is remembered for code 30 all the same.
    raise(QStringLiteral("29"), QStringLiteral("[1]"));
    EXPECT_EQ(QMXMBankGlobal::sharedData().url(), QStringLiteral("page/old.html"));
    EXPECT_EQ(QMXMBankGlobal::sharedData().JS(), QStringLiteral("[1]"));
}

TEST_F(SessionTest, TwentyFiveOnAFullUrlScreenLoadsAServerPage)
{
    auto full = QMXBankWebViewController::screenForPage(kBase + QStringLiteral("/page/full.html"));
    full->setIsUseFullURL(true);
    open(std::move(full));
    // No page is remembered, so the default page is loaded. The full-URL flag covers the screen's
    // own address and must not keep the server base off this one.
    raise(QStringLiteral("25"), QString());
    EXPECT_EQ(lastLoad(), kBase + QStringLiteral("/page/tolv/qybank/mainLists.html"));
}

// --- openers ------------------------------------------------------------------------------------

TEST_F(BankWebTest, ThePageOpenerPushesABankScreenWhileItsScreenLives)
{
    QMXBankWebViewController* screen = open();
    // The opener can be called after the screen it was made for has gone, as the end of this test
    // does.
    auto opener = QMXBankWebViewController::pageOpener(*screen);
    opener(QStringLiteral("page/opened.html"));
    advance(1);
    auto* opened = dynamic_cast<QMXBankWebViewController*>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_NE(opened, screen);
    EXPECT_EQ(opened->requestURL(), QStringLiteral("page/opened.html"));
    // Both bank screens leave the stack here, so screen and opened must not be used below this
    // line.
    nav->popToRootViewController(false);
    advance(1);
    opener(QStringLiteral("page/late.html"));
    // The late call pushes nothing: the root is still the one controller on the stack.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(BankWebTest, TheLoginPanelOpensItsPagesInTheBankScreen)
{
    // The login panel receives a plain view controller, so the cast shows which kind of screen was
    // made. It is never shown and needs no stack; made owns it to the end of the test.
    std::unique_ptr<kit::ui::ViewController> made =
        QMXLoginViewController::bankWebScreen(QString::fromLatin1(QMXLoginViewController::kSignUpPage));
    auto* screen = dynamic_cast<QMXBankWebViewController*>(made.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->requestURL(), QString::fromLatin1(QMXLoginViewController::kSignUpPage));
}

// --- the server time -------------------------------------------------------------------------

class ScreenServerTimeTest : public BankWebTest {
protected:
    qmxtest::ScriptedBank scripted;
    QMXBankWebViewController* screen = nullptr;
    // The service is installed with this text, and the tests expect it back on the keyboard
    // character for character.
    const std::string time = "20261226203015";

    // The client is pointed at the scripted bank before a screen exists, so no request of the
    // screen can go out ahead of it.
    void SetUp() override
    {
        scripted.configureClient();
        scripted.reset();
        screen = open();
    }
    // Puts an initialised password keyboard on the screen, with the placeholder where the server's
    // time will go. Calling it again replaces the keyboard, so a view returned earlier must not be
    // used any more.
    KembleView* openPasswordKeyboard()
    {
        auto keyboard = std::make_unique<kembleKeyBoard>();
        keyboard->initKembleKeboard();
        keyboard->myKeyboardView()->setTimeStr(QString::fromLatin1(GetServerTimer::kPlaceholder));
        // Read before the keyboard is moved to the screen, because the local pointer is empty
        // afterwards.
        KembleView* view = keyboard->myKeyboardView();
        screen->setShowKeyboardPassword(std::move(keyboard));
        return view;
    }
    // The reply comes through the scripted bank, so this runs until the screen is no longer
    // loading, with 60 as the limit. Callers assert the result before they read the time.
    bool answered()
    {
        return qmxtest::ScriptedBank::runUntil([&] { return !screen->isServerTimeLoading(); }, 60);
    }
};

TEST_F(ScreenServerTimeTest, TheOpenPasswordKeyboardGetsTheServersTime)
{
    testbank::ServerTimeServices::install(scripted.bank(), testbank::ServerTimeServices::Mode::Good, time);
    KembleView* view = openPasswordKeyboard();
    screen->getServerTimer(screen->showKeyboardPassword());
    // The request is still under way when getServerTimer returns, so the time must be read after
    // answered().
    EXPECT_TRUE(screen->isServerTimeLoading());
    ASSERT_TRUE(answered());
    EXPECT_EQ(view->timeStr(), QString::fromStdString(time));
    EXPECT_EQ(screen->ServerTime(), QString::fromStdString(time));
    EXPECT_FALSE(shown().top());
}

TEST_F(ScreenServerTimeTest, ARefusalKeepsThePlaceholderOnTheKeyboard)
{
    testbank::ServerTimeServices::install(scripted.bank(), testbank::ServerTimeServices::Mode::Refused, time);
    KembleView* view = openPasswordKeyboard();
    screen->getServerTimer(screen->showKeyboardPassword());
    ASSERT_TRUE(answered());
    // The refusal leaves the keyboard's text alone, yet the screen still records the time sent
    // with it, as the next line checks. The two values can therefore differ.
    EXPECT_EQ(view->timeStr(), QString::fromLatin1(GetServerTimer::kPlaceholder));
    EXPECT_EQ(screen->ServerTime(), QString::fromStdString(time));
    ASSERT_TRUE(shown().top());
    EXPECT_EQ(shown().top()->alert.message, QString::fromUtf8(testbank::ServerTimeServices::refusal));
}

TEST_F(ScreenServerTimeTest, TheReplyGoesToTheKeyboardOpenWhenItArrives)
{
    testbank::ServerTimeServices::install(scripted.bank(), testbank::ServerTimeServices::Mode::Delay, time, 5);
    openPasswordKeyboard();
    screen->getServerTimer(screen->showKeyboardPassword());
    // One second is less than the delay of 5, so the keyboard is exchanged while the request is
    // still open.
    advance(1);
    // A new password keyboard replaces the one the request was made for.
    KembleView* second = openPasswordKeyboard();
    ASSERT_TRUE(answered());
    // The reply is matched to the keyboard on the screen at its arrival. Had the first keyboard
    // been held for it, the new one would still show the placeholder.
    EXPECT_EQ(second->timeStr(), QString::fromStdString(time));
}

// --- secure-keyboard commands ---------------------------------------------------------------

class KeyboardCommandTest : public ScreenServerTimeTest {
protected:
    // The base step resets the scripted bank, so the time service has to be installed after it.
    void SetUp() override
    {
        ScreenServerTimeTest::SetUp();
        testbank::ServerTimeServices::install(scripted.bank(), testbank::ServerTimeServices::Mode::Good, time);
    }
    // Code 12 names a script whose answer describes the field. A second call stores its JSON under
    // the same script name and so replaces the first answer.
    void command12(const QString& json)
    {
        page.results.insert(QStringLiteral("field()"), json);
        raise(QStringLiteral("12"), QStringLiteral("field()"));
    }
    // The call expected when the page's typed callback is given these values.
    QString call(const QStringList& values) const
    {
        return QMXBaseWebViewController::callbackCall(QStringLiteral("typed"), values);
    }
};

TEST_F(KeyboardCommandTest, APasswordFieldOpensThePadWithItsLimitsAndTheServersTime)
{
    // Type 2 under code 12 opens the password pad. No max or min is sent, so the defaults 20 and 1
    // apply.
    command12(R"j({"id":"pwd","callback":"typed","type":"2"})j");
    ASSERT_TRUE(screen->showKeyboardPassword());
    KembleView* view = screen->showKeyboardPassword()->myKeyboardView();
    ASSERT_TRUE(view);
    EXPECT_EQ(screen->selectedElementId(), QStringLiteral("pwd"));
    EXPECT_EQ(view->maxLength(), 20);
    EXPECT_EQ(view->minLength(), 1);
    // The pad is placed on the root controller's view and not on the web screen's own view.
    EXPECT_EQ(view->superview(), window.rootViewController()->view());
    // Opening the pad already calls the page once, with the field's id, an empty text and "0",
    // before anything is typed.
    EXPECT_EQ(page.count(call({"pwd", "", "0"})), 1);
    // The server's time replaces the placeholder.
    ASSERT_TRUE(answered());
    EXPECT_EQ(view->timeStr(), QString::fromStdString(time));
    // Nothing typed: the keyboard refuses, the page is not called.
    page.scripts.clear();
    view->jiami();
    advance(0.05);
    EXPECT_TRUE(page.scripts.empty());
}

TEST_F(KeyboardCommandTest, APasswordFieldsMaximumComesFromThePage)
{
    // The limits come as strings and have to be read as numbers: "8" becomes the maximum 8 and "6"
    // the minimum 6.
    command12(R"j({"id":"pwd","callback":"typed","type":"2","max":"8","min":"6"})j");
    ASSERT_TRUE(screen->showKeyboardPassword());
    EXPECT_EQ(screen->showKeyboardPassword()->myKeyboardView()->maxLength(), 8);
    EXPECT_EQ(screen->showKeyboardPassword()->myKeyboardView()->minLength(), 6);
}

// An amount as typed; called says both whether the page is told and whether the amount keyboard is
// still there afterwards.
struct AmountRow {
    const char* name;
    QString amount;
    bool called;
};
void PrintTo(const AmountRow& r, std::ostream* os) { *os << r.name; }

class AmountTest : public KeyboardCommandTest, public ::testing::WithParamInterface<AmountRow> {};

TEST_P(AmountTest, AnAmountAboveZeroIsConfirmedToThePage)
{
    command12(R"j({"id":"amt","callback":"typed","type":"1"})j");
    ASSERT_TRUE(screen->showKeyboardFinance());
    KembleView* view = screen->showKeyboardFinance()->myKeyboardView();
    ASSERT_EQ(view->type(), KembleView::Amount);
    view->setGold(GetParam().amount);
    view->jiami();
    advance(0.05);
    // The match goes by the callback and the field id, so the form in which the amount is passed
    // is left open. The script list is not cleared first, so the zero row also shows that opening
    // the amount pad makes no such call.
    const bool called = std::any_of(page.scripts.begin(), page.scripts.end(),
                                    [](const QString& s) { return s.startsWith(QLatin1String("typed('amt'")); });
    EXPECT_EQ(called, GetParam().called);
    // A zero amount drops the amount keyboard.
    EXPECT_EQ(screen->showKeyboardFinance() != nullptr, GetParam().called);
}

// The row 0.50 guards the comparison with zero: an amount cut down to whole units would be 0 and
// be refused.
INSTANTIATE_TEST_SUITE_P(Rows, AmountTest,
                         ::testing::Values(AmountRow{"zero", "0.00", false}, AmountRow{"half", "0.50", true},
                                           AmountRow{"twelve", "12.50", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardCommandTest, OtherTypesRecordTheFieldAndOpenNothing)
{
    // The type is read per command: 6 opens nothing under code 12 but opens the number pad under
    // 13. The field's id is recorded either way.
    command12(R"j({"id":"f6","callback":"typed","type":"6"})j");
    EXPECT_EQ(screen->selectedElementId(), QStringLiteral("f6"));
    raise(QStringLiteral("13"), R"j({"id":"n1","callback":"typed","type":"1","leng":"6"})j");
    EXPECT_EQ(screen->selectedElementId(), QStringLiteral("n1"));
    EXPECT_FALSE(screen->showKeyboardPassword() || screen->showKeyboardFinance() || screen->showKeyboardNumber());
    // An answer that cannot be read clears the recorded id, so n1 from the command before is not
    // kept as the current field.
    command12(QStringLiteral("not json"));
    EXPECT_EQ(screen->selectedElementId(), QString());
    EXPECT_FALSE(screen->showKeyboardPassword() || screen->showKeyboardFinance());
}

TEST_F(KeyboardCommandTest, ANumericFieldOpensTheNumberPadWithItsLength)
{
    // The length is again sent as a string, under the key leng, and becomes the pad's maximum.
    raise(QStringLiteral("13"), R"j({"id":"code","callback":"typed","type":"6","leng":"6"})j");
    ASSERT_TRUE(screen->showKeyboardNumber());
    EXPECT_EQ(screen->showKeyboardNumber()->myKeyboardView()->maxLength(), 6);
    EXPECT_EQ(screen->selectedElementId(), QStringLiteral("code"));
    // A new keyboard command closes the one open.
    command12(R"j({"id":"pwd","callback":"typed","type":"2"})j");
    // The old pad is closed although it belongs to the other command, so the two pads are not open
    // together.
    EXPECT_FALSE(screen->showKeyboardNumber());
    EXPECT_TRUE(screen->showKeyboardPassword());
}

}  // namespace
