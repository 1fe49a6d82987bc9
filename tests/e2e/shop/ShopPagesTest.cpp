// The bank web screen's page services on real Chromium, offscreen, with the
// local bank's shop and payee pages over TLS: a page's share button opens
// the share sheet and every outcome is told; the buy-now and add-to-cart
// buttons open the product sheet and get the choice back; the position
// button gets the last fix; the contact button fills the phone field; the
// merchant page's city button opens the city picker.
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shop_select_button.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shoppingAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/BTViewController.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "QMXMobileBank/Share/Util/QMXShareTexts.h"
#include "kit/core/UrlOpener.h"
#include "kit/host/HostWindow.h"
#include "kit/services/PeoplePickerController.h"
#include "kit/services/ShareSheet.h"
#include "kit/test/ContactsSourceScope.h"
#include "kit/test/PositionSourceScope.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/test/ShareConnectorScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/e2e/web/BridgePage.h"
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/ShopWebPages.h"
#include "tools/testbank/server/TestBank.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

using kit::services::ShareSheet;
using qmxtest::BridgePage;
using qmxtest::LocalBank;
using testbank::ShopWebPages;

namespace {

std::string pathOf(const char* service)
{
    return "/ent_bank/" + std::string(service);
}

class ShopPagesTest : public ::testing::Test {
protected:
    // Chromium is set up once for the suite and taken down after its last test; the single tests
    // share it.
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    // The bank gets its pages before any screen is shown, so the first load already finds them.
    ShopPagesTest()
    {
        testbank::BridgeTestPage::install(LocalBank::shared());
        ShopWebPages::install(LocalBank::shared());
        client_.servePagesPlain();
        nav_ = client_.showStack(QMXViewController::create<QMXBaseViewController>(), qmxtest::E2eClient::Display::Host);
    }
    // The client closes before the shared opener is cleared. Clearing it here covers tests that
    // installed a recording one.
    ~ShopPagesTest() override
    {
        client_.close();
        kit::core::UrlOpener::setShared(nullptr);
    }

    // Pushes a web screen and returns when the bank has served its page and the page is ready for
    // scripts. The navigation stack owns the screen; the pointer is borrowed.
    QMXBankWebViewController* open(const char* service)
    {
        auto made = QMXBankWebViewController::screenForPage(QString::fromLatin1(service));
        QMXBankWebViewController* raw = made.get();
        nav_->pushViewController(std::move(made), false);
        // A function that returns a value cannot use ASSERT, so a page that never came is noted as
        // a failure and the screen is returned all the same.
        EXPECT_TRUE(LocalBank::runUntil(
            [&] { return LocalBank::shared().getCount(pathOf(service)) > 0 && BridgePage::ready(*raw->baseWebView()); },
            20))
            << "no page";
        return raw;
    }
    QString eval(QMXBankWebViewController* screen, const QString& script)
    {
        return BridgePage::eval(*screen->baseWebView(), script);
    }
    // Needs at least one callback, as back() on an empty list is undefined; tests call it after
    // waitCallbacks has succeeded.
    static QJsonArray lastArgs() { return BridgePage::callbackArgs().back(); }
    kit::ui::View* rootView() { return client_.window().rootViewController()->view(); }
    ShareSheet* openShareSheet()
    {
        // A closed sheet may still hang in the tree, so it is passed over. The result is nullptr
        // when no open sheet is found.
        for (kit::ui::View* v : rootView()->subviews())
            if (auto* sheet = dynamic_cast<ShareSheet*>(v); sheet && !sheet->isClosed())
                return sheet;
        return nullptr;
    }
    kit::test::RecordingAlertPresenter& shown() { return client_.alerts(); }
    // Taps a view of the tree as a finger would, in the real time of the loop.
    void tap(const kit::ui::View& v)
    {
        // Frames must be up to date first, or the touch could land where the view used to be.
        client_.window().layoutIfNeededTree();
        client_.touch().tap(v);
    }
    bool write(const char* name)
    {
        client_.window().layoutIfNeededTree();
        return qmxtest::Screens::write(client_.host().grabWindow(), QString::fromLatin1(name));
    }

    qmxtest::E2eClient client_;
    QMXNavigationController* nav_ = nullptr;
};

// --- 31 ----------------------------------------------------------------------------------

TEST_F(ShopPagesTest, AStoredShareTextOpensTheFiveEntriesAndEveryOutcomeIsTold)
{
    // The quotation marks in the text must reach the sheet unchanged; the comparisons below check
    // that.
    const QString text = QStringLiteral("邀请您使用 \"青岫\" 手机银行");
    // The page names only the id T_INVITE. The text itself is stored on the client's side and has
    // to be there before the page asks.
    QMXShareTexts::setText(QStringLiteral("T_INVITE"), text);
    kit::core::UrlOpener::setShared(std::make_unique<kit::test::RecordingUrlOpener>(false));  // no SMS here
    QMXBankWebViewController* screen = open(ShopWebPages::payeeService);

    // One share attempt: how the platform's connector behaves, which entry is tapped, and the
    // alert that must follow.
    struct Row {
        const char* name;
        const char* platform;  // the connector made present; nullptr: none
        bool supported, sendAnswer;
        const char* error;
        int entry;
        const char* title;    // of the alert; nullptr: no alert
        const char* message;
    };
    // Entries count from 0 in the order checked below: friends, Moments, QQ, QQ Zone, SMS. A plain
    // reason such as 网络异常 is shown as the message, while ERROR_SEND stays silent. The three
    // failing Moments rows put their words in the alert's title and leave the message empty.
    const Row rows[] = {
        {"friends shared", "wechat", true, true, "", 0, "温馨提示", "分享成功"},
        {"QQ failed with a reason", "qq", true, false, "网络异常", 2, "温馨提示", "网络异常"},
        {"QQ Zone failed with a kit error", "qzone", true, false, "ERROR_SEND", 3, nullptr, nullptr},
        {"Moments without WeChat", nullptr, true, true, "", 1, "您尚未安装微信客户端!", ""},
        {"Moments on an old WeChat", "wechat", false, true, "", 1, "您当前安装微信客户端版本过低!", ""},
        {"Moments refused", "wechat", true, false, "", 1, "发送失败，请重新发送!", ""},
        {"Moments sent", "wechat", true, true, "", 1, nullptr, nullptr},
        {"SMS without a composer", nullptr, true, true, "", 4, "温馨提示", "设备不支持短信功能"},
    };
    bool first = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one pass of the loop, so a platform made present for one row is gone before
        // the next.
        std::optional<kit::test::ShareConnectorScope> connector;
        if (row.platform) {
            connector.emplace(QString::fromLatin1(row.platform));
            connector->connector().supported = row.supported;
            connector->connector().sendAnswer = row.sendAnswer;
            connector->connector().error = QString::fromUtf8(row.error);
        }
        // Removes the previous row's alert; otherwise top() could answer for this row too early.
        shown().clear();
        eval(screen, QStringLiteral("share('T_INVITE')"));
        ASSERT_TRUE(LocalBank::runUntil([&] { return openShareSheet() != nullptr; }, 10));
        ShareSheet* sheet = openShareSheet();
        // The entries, the text and the picture are the same for all rows, so they are checked
        // once.
        if (first) {
            first = false;
            QStringList titles;
            for (const ShareSheet::Item& item : sheet->items())
                titles << item.title;
            EXPECT_EQ(titles, (QStringList{"微信好友", "微信朋友圈", "QQ", "QQ空间", "短信"}));
            EXPECT_EQ(sheet->content().text, text);
            EXPECT_EQ(screen->shareText(), text);
            EXPECT_TRUE(write("bank-web-share-sheet"));
        }
        sheet->tapItem(row.entry);
        if (row.title) {
            ASSERT_TRUE(LocalBank::runUntil([&] { return shown().top() != nullptr; }, 5));
            EXPECT_EQ(shown().top()->alert.title, QString::fromUtf8(row.title));
            EXPECT_EQ(shown().top()->alert.message, QString::fromUtf8(row.message));
            // Closes the alert through its first button before the next row begins.
            ASSERT_TRUE(shown().tap(0));
        } else {
            EXPECT_EQ(shown().shown().size(), 0u);
        }
        // This covers the refused and the sent Moments rows: in both the text was handed to the
        // connector, and only its answer differed. The old WeChat row is left out, since it ends
        // before anything is sent.
        if (connector && row.entry == 1 && row.supported) {
            EXPECT_EQ(connector->connector().sent.back().first.text, text);
        }
    }
    // Cancelling tells nothing; the page never gets an answer.
    shown().clear();
    eval(screen, QStringLiteral("share('T_INVITE')"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return openShareSheet() != nullptr; }, 10));
    // Cancelling closes this sheet, so the search below cannot mistake it for the new one.
    openShareSheet()->cancel();
    EXPECT_EQ(shown().shown().size(), 0u);
    // An id without a stored text opens nothing.
    eval(screen, QStringLiteral("share('KEY_SERIAL_NO')"));
    // Asked after the unknown id on purpose: once this sheet is up, the earlier call has had its
    // turn, and a sheet opened by it would make the count 2.
    eval(screen, QStringLiteral("share('T_INVITE')"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return openShareSheet() != nullptr; }, 10));
    const std::vector<kit::ui::View*> onRoot = rootView()->subviews();
    // Counts open sheets only, as closed ones may not have left the tree yet.
    EXPECT_EQ(std::count_if(onRoot.begin(), onRoot.end(),
                            [](kit::ui::View* v) {
                                auto* s = dynamic_cast<ShareSheet*>(v);
                                return s && !s->isClosed();
                            }),
              1);
    // Holds for the whole test: none of the shares above, whether done, failed or cancelled,
    // called back into the page.
    EXPECT_TRUE(testbank::BridgeTestPage::callbacks(LocalBank::shared()).empty());
}

// --- 32 and 33 ---------------------------------------------------------------------------------

class ProductSheetTest : public ShopPagesTest {
protected:
    QMXBankWebViewController* screen = nullptr;
    // Runs after the base constructor has built the client and the stack, which open needs.
    void SetUp() override { screen = open(ShopWebPages::productService); }
    // The sheet, up from below the screen.
    shoppingAlert* raisedSheet()
    {
        // Waits for the slide to end, as a tap on a moving button could miss. After a timeout the
        // result may be null, so callers assert it before use.
        EXPECT_TRUE(LocalBank::runUntil(
            [&] { return screen->SAlert() && !screen->SAlert()->layer().hasAnimations(); }, 10));
        return screen->SAlert();
    }
    // Finds a variant button by its tag, 100 times the row plus the column: the second value of
    // the second row has tag 101. An unknown place gives nullptr.
    static shop_select_button* value(shoppingAlert* sheet, int row, int column)
    {
        for (shop_select_button* b : sheet->buttonArr())
            if (b->tag() == 100 * row + column)
                return b;
        return nullptr;
    }
    // The weak pointer empties when the view is destroyed, so this proves more than a hidden or
    // detached sheet would.
    static bool gone(const kit::core::WeakPtr<kit::ui::View>& sheet, double seconds)
    {
        return LocalBank::runUntil([&] { return !sheet.get(); }, seconds);
    }
};

TEST_F(ProductSheetTest, BuyNowShowsTheProductAndThePageGetsTheChosenVariantsQuantityAndId)
{
    // Goes through the page's own button, so the page's click handler is part of the test.
    eval(screen, QStringLiteral("document.getElementById('buy').click()"));
    shoppingAlert* sheet = raisedSheet();
    ASSERT_TRUE(sheet);
    // The sheet lies on the window's root view and not inside the web screen's view.
    EXPECT_EQ(sheet->superview(), rootView());
    EXPECT_EQ(sheet->name()->text(), QStringLiteral("青岫 保温杯"));
    EXPECT_EQ(sheet->price()->text(), QStringLiteral("￥89.00"));
    // Before any choice the first value of each row is taken as the default.
    EXPECT_EQ(sheet->haveSelectLabel()->text(), QStringLiteral("默认选择:月白 350ml"));
    // The photo comes from the server: the page's own image and the sheet's.
    ASSERT_TRUE(LocalBank::runUntil(
        [&] { return sheet->picture()->image().size() == QSizeF(80, 80); }, 10));
    // At least two requests are expected, one by the page and one by the sheet.
    EXPECT_GE(LocalBank::shared().getCount(pathOf(ShopWebPages::photoService)), 2u);
    EXPECT_TRUE(write("bank-web-shop-sheet"));

    tap(*value(sheet, 0, 1));
    // The second row is below the first in the rows' scroll view: scrolled to.
    sheet->AttributeScrollView()->setContentOffset(QPointF(0, sheet->AttributeScrollView()->frame().height()));
    tap(*value(sheet, 1, 1));
    // With both values chosen the label changes its wording, and stock and price become those of
    // this variant: 89.00 turns into 99.50.
    EXPECT_EQ(sheet->haveSelectLabel()->text(), QStringLiteral("已选择选择:墨黑 500ml"));
    EXPECT_EQ(sheet->stockLabel()->text(), QStringLiteral("库存量:2"));
    EXPECT_EQ(sheet->price()->text(), QStringLiteral("￥99.50"));
    // The variant's stock bounds the quantity.
    for (int i = 0; i < 3; ++i)
        tap(*sheet->addBtn());
    EXPECT_EQ(sheet->numtextFiled()->text(), QStringLiteral("2"));
    // From 2 the first tap gives 1, and the second leaves it there, as 1 is the lowest quantity.
    // The add that follows makes it 2 again, the number the page must receive.
    tap(*sheet->cutBtn());
    tap(*sheet->cutBtn());
    EXPECT_EQ(sheet->numtextFiled()->text(), QStringLiteral("1"));
    tap(*sheet->addBtn());
    EXPECT_TRUE(write("bank-web-shop-sheet-chosen"));

    // Taken before the confirming tap, because the raw pointer may no longer be valid once the
    // sheet has slid away.
    kit::core::WeakPtr<kit::ui::View> weak = sheet->weak();
    tap(*sheet->sureBtn());
    // The screen lets go of the sheet at once, although the view itself lives on until its slide
    // has ended.
    EXPECT_FALSE(screen->SAlert());
    ASSERT_TRUE(BridgePage::waitCallbacks(1));
    // The answer names the command and carries an object. The quantity is a string, and the id is
    // that of the chosen pair; an untouched sheet gives P-101-201.
    EXPECT_EQ(lastArgs(), (QJsonArray{"buy", "object", QJsonObject{{"num", "2"}, {"productId", "P-102-202"}}}));
    EXPECT_TRUE(gone(weak, 5));
    // The page writes what it received into its answer element, so this shows that the object
    // arrived there intact.
    EXPECT_EQ(BridgePage::eval(*screen->baseWebView(), QStringLiteral("document.getElementById('answer').textContent")),
              QStringLiteral("buy: {\"num\":\"2\",\"productId\":\"P-102-202\"}"));
}

TEST_F(ProductSheetTest, AddToCartIsAQuantityPickerAndAClosedSheetIsBuiltAnew)
{
    // A buy-now sheet closed: no answer, gone.
    eval(screen, QStringLiteral("buyNow()"));
    shoppingAlert* first = raisedSheet();
    ASSERT_TRUE(first);
    kit::core::WeakPtr<kit::ui::View> firstWeak = first->weak();
    tap(*first->closeBtn());
    // The first sheet must be destroyed before the next command, so that the cart gets a new one
    // and does not take over an open one.
    EXPECT_TRUE(gone(firstWeak, 5));

    eval(screen, QStringLiteral("addToCart()"));
    shoppingAlert* sheet = raisedSheet();
    ASSERT_TRUE(sheet);
    // For the cart there are no variants to choose and no product id, only the quantity.
    EXPECT_TRUE(sheet->buttonArr().empty());
    EXPECT_EQ(sheet->productID(), QString());
    tap(*sheet->addBtn());
    tap(*sheet->addBtn());
    // Two taps from the starting 1 give 3.
    EXPECT_EQ(sheet->numtextFiled()->text(), QStringLiteral("3"));
    kit::core::WeakPtr<kit::ui::View> weak = sheet->weak();
    QElapsedTimer slide;
    // Started before the tap, so the measured time covers the whole slide.
    slide.start();
    tap(*sheet->sureBtn());
    ASSERT_TRUE(BridgePage::waitCallbacks(1));
    // A cart answer is the bare quantity as a string, where a buy-now answer is an object with an
    // id.
    EXPECT_EQ(lastArgs(), (QJsonArray{"cart", "string", "3"}));
    EXPECT_TRUE(gone(weak, 6));
    // Two seconds to slide away.
    EXPECT_GE(slide.elapsed(), 1900);
    // One callback in all shows that closing the first sheet sent the page nothing.
    EXPECT_EQ(BridgePage::callbackArgs().size(), 1u);
}

TEST_F(ProductSheetTest, AnOpenSheetIsReusedBackAtOneForTheNextCommand)
{
    eval(screen, QStringLiteral("addToCart()"));
    shoppingAlert* sheet = raisedSheet();
    ASSERT_TRUE(sheet);
    // Raises the quantity to 2, so that the return to 1 below can be seen.
    tap(*sheet->addBtn());
    eval(screen, QStringLiteral("buyNow()"));
    // The sheet is already up, so waiting for it to rise would prove nothing. The variant buttons
    // show that the second command has taken it over.
    ASSERT_TRUE(LocalBank::runUntil([&] { return !sheet->buttonArr().empty(); }, 10));
    // The same object as before: an open sheet is refilled and not replaced.
    EXPECT_EQ(screen->SAlert(), sheet);
    EXPECT_EQ(sheet->numtextFiled()->text(), QStringLiteral("1"));
    tap(*sheet->sureBtn());
    ASSERT_TRUE(BridgePage::waitCallbacks(1));
    // The buy-now's answer only, with the first variant.
    EXPECT_EQ(lastArgs(), (QJsonArray{"buy", "object", QJsonObject{{"num", "1"}, {"productId", "P-101-201"}}}));
}

// --- 34 ------------------------------------------------------------------------------------------

TEST_F(ShopPagesTest, ThePositionButtonGetsTheLastFixAsTheLocationModelWroteIt)
{
    // Puts a position source under the test's control before the location model is reset and used.
    kit::test::PositionSourceScope positions;
    VYKLocationModel::resetSharedModelForTesting();
    QMXBankWebViewController* screen = open(ShopWebPages::productService);
    eval(screen, QStringLiteral("whereAmI()"));
    ASSERT_TRUE(BridgePage::waitCallbacks(1));
    // Without a fix the page still gets an answer, with both values empty.
    EXPECT_EQ(lastArgs(), (QJsonArray{"position", "object", QJsonObject{{"latitude", ""}, {"longitude", ""}}}));

    VYKLocationModel::sharedModel().getLatitudeAndLongitude_USE_MapService();
    // The model has to be locating before a fix is given, as the assertion expects the fix to be
    // taken.
    ASSERT_TRUE(positions.fix(36.067108, 120.382609));
    eval(screen, QStringLiteral("whereAmI()"));
    ASSERT_TRUE(BridgePage::waitCallbacks(2));
    // Six significant digits again: 36.067108 becomes 36.0671 and 120.382609 becomes 120.383.
    EXPECT_EQ(lastArgs(),
              (QJsonArray{"position", "object", QJsonObject{{"latitude", "36.0671"}, {"longitude", "120.383"}}}));
    // Leaves no fix behind in the shared model for the tests that follow.
    VYKLocationModel::resetSharedModelForTesting();
}

// --- 11 ---------------------------------------------------------------------------------------------

TEST_F(ShopPagesTest, APickedContactFillsThePhoneFieldAFifthOfASecondLaterWithItsNameIntact)
{
    // The first contact has a single number and both kinds of quotation mark in its name, which
    // would break a script built without escaping. The second has two numbers, so a phone must be
    // chosen too.
    kit::test::ContactsSourceScope book{std::vector<kit::services::ContactsSource::Contact>{
        {"Ann\"", "O'Brien", {{0, "CELL", "+86 139-1234-5678"}}},
        {"梅", "韩", {{0, "CELL", "138 0000 1111"}, {7, "WORK", "(0532) 8888-6666"}}},
    }};
    QMXBankWebViewController* screen = open(ShopWebPages::payeeService);
    // Remembered so that the end of the test can show that no pick loaded the page again.
    const std::size_t loads = LocalBank::shared().getCount(pathOf(ShopWebPages::payeeService));
    // Looked up anew at each call, since every round presents its own picker. It is null when none
    // is presented.
    const auto picker = [&] {
        return dynamic_cast<kit::services::PeoplePickerController*>(
            client_.window().rootViewController()->presentedViewController());
    };
    const auto field = [&](const char* id) {
        return eval(screen, QStringLiteral("document.getElementById('%1').value").arg(QLatin1String(id)));
    };
    for (int contact : {0, 1}) {
        SCOPED_TRACE(contact);
        eval(screen, QStringLiteral("pickContact()"));
        // The picker has to stand still before a contact is tapped.
        ASSERT_TRUE(LocalBank::runUntil([&] { return picker() && !picker()->view()->layer().hasAnimations(); }, 10));
        if (contact == 0) {
            EXPECT_TRUE(write("bank-web-people-picker"));
        }
        QElapsedTimer sincePick;
        picker()->tapContact(contact);
        // The contact with two numbers asks for one of them; row 1 is the work number. With a
        // single number the first tap is enough.
        if (contact == 1)
            picker()->tapPhone(1);
        // Started after the tap, so the time spent in the tap itself cannot help to reach the 200
        // ms.
        sincePick.start();
        ASSERT_TRUE(BridgePage::waitCallbacks(std::size_t(contact) + 1));
        EXPECT_GE(sincePick.elapsed(), 200);
    }
    const auto args = BridgePage::callbackArgs();
    ASSERT_EQ(args.size(), 2u);
    // The family name comes before the given name with nothing between them, and the number is
    // reduced to its digits: "+86 139-1234-5678" loses the country code and the dashes and becomes
    // 13912345678.
    EXPECT_EQ(args[0], (QJsonArray{"payeePhone", "O'BrienAnn\"", "13912345678"}));
    EXPECT_EQ(args[1], (QJsonArray{"payeePhone", "韩梅", "053288886666"}));
    // The fields hold the second pick, which has replaced the first.
    EXPECT_EQ(field("payeePhone"), QStringLiteral("053288886666"));
    EXPECT_EQ(field("payeeName"), QStringLiteral("韩梅"));
    EXPECT_TRUE(LocalBank::runUntil([&] { return picker() == nullptr; }, 5));
    // The page stayed as it was.
    EXPECT_EQ(LocalBank::shared().getCount(pathOf(ShopWebPages::payeeService)), loads);
}

// --- the city button -----------------------------------------------------------------------------------

TEST_F(ShopPagesTest, TheCityButtonOpensThePickerAndAChoiceRetitlesItWithoutAReload)
{
    QMXBankWebViewController* screen = open(ShopWebPages::merchantsService);
    // The city button appears only some time after the page is ready, so it is waited for
    // separately.
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->cityName() != nullptr; }, 10));
    // A variable in the page's window is lost on a reload; finding it later proves that the page
    // has stayed.
    eval(screen, QStringLiteral("window.marker = 'kept'"));
    tap(*screen->cityName());
    BTViewController* picker = nullptr;
    ASSERT_TRUE(LocalBank::runUntil(
        [&] {
            // Assigned inside the wait, so picker is set and the push has ended by the time the
            // wait succeeds.
            picker = dynamic_cast<BTViewController*>(nav_->topViewController());
            return picker && !nav_->isTransitioning();
        },
        10));
    EXPECT_TRUE(write("bank-web-city-picker"));
    // Read before the tap, because the choice pops the picker. value(0) gives an empty text for an
    // empty list, which the next line catches.
    const QString city = picker->arrayHotCity().value(0);
    ASSERT_FALSE(city.isEmpty());
    // The first row of the first section is expected to be the first hot city; the title check
    // below compares the two.
    tap(*picker->tableView()->cellForRow(kit::ui::IndexPath{0, 0}));
    // Waits for the end of the pop, so that the picture below does not show a half-finished slide.
    ASSERT_TRUE(LocalBank::runUntil([&] { return nav_->topViewController() == screen && !nav_->isTransitioning(); }, 10));
    EXPECT_EQ(screen->cityName()->titleForState(kit::ui::ControlState::Normal), city);
    EXPECT_EQ(eval(screen, QStringLiteral("window.marker")), QStringLiteral("kept"));
    // One request in all: the choice changed the button's title without asking the bank for the
    // page again.
    EXPECT_EQ(LocalBank::shared().getCount(pathOf(ShopWebPages::merchantsService)), 1u);
    EXPECT_TRUE(write("bank-web-city-chosen"));
}

}  // namespace
