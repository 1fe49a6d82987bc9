// The bank web screen's page services on the scripted page engine and the
// manual clock: the share command, the product sheet of the add-to-cart and
// buy-now commands, the position command and the contact picker.
#include "tests/kit/ui/UiFixture.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Base/BankScreenStage.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shop_select_button.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shoppingAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXShopSheetCommand.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "QMXMobileBank/Share/Util/QMXShareTexts.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/services/PeoplePickerController.h"
#include "kit/services/ShareSheet.h"
#include "kit/test/ContactsSourceScope.h"
#include "kit/test/PositionSourceScope.h"
#include "kit/test/RecordingAlertPresenter.h"
#include "kit/test/ScriptedGeocoderScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/ShareConnectorScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

#include <algorithm>

using kit::services::ShareSheet;

namespace {

// The fixture stores this loopback address as the server.productionBase setting before it creates
// the screen.
const QString kBase = QStringLiteral("https://127.0.0.1:8443/ent_bank");

// Two attributes of two values; the second variant is 102 + 202.
const char* const kProduct = R"j({"callback":"buy","productName":"保温杯",
  "str":[{"attributeId":"11","attributeName":"颜色","tolvAttributeValueVOList":[
           {"attributeValueId":"101","attributeValueName":"白"},{"attributeValueId":"102","attributeValueName":"黑"}]},
         {"attributeId":"12","attributeName":"容量","tolvAttributeValueVOList":[
           {"attributeValueId":"201","attributeValueName":"350ml"},{"attributeValueId":"202","attributeValueName":"500ml"}]}],
  "skuList":[{"attributes":"11:101;12:201","stock":"5","markPrice":"89","productId":"P1"},
             {"attributes":"11:102;12:202","stock":2,"markPrice":99.5,"productId":"P2"}]})j";

// Base of the tests below: one pushed bank screen on a stage of its own, with a temporary home
// directory. Members are built top to bottom and destroyed bottom to top, so the home directory
// and the settings scope outlast the stage, and window can bind to a stage that already exists.
class PageServicesTest : public UiTest {
protected:
    QTemporaryDir home;
    // Read before the constructor body changes the home, so that the destructor can put the old
    // path back.
    QString previousHome = kit::core::Paths::home();
    kit::test::SettingsScope settings;
    BankScreenStage stage;
    kit::ui::Window& window = stage.window();
    QMXNavigationController* nav = nullptr;
    // Owned by the navigation stack, not by the fixture; it dangles once the screen is popped or
    // the stage closed.
    QMXBankWebViewController* screen = nullptr;

    // The order matters: home, defaults and the server setting are in place before the stack is
    // shown and the screen created, so whatever the screen reads from them comes from this test.
    // The clock moves after each step because the stage never moves it.
    PageServicesTest()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Paths::setHome(home.path());
        kit::core::UserDefaults::resetStandard();
        kit::core::Settings::shared().set(QStringLiteral("server.productionBase"), kBase);
        nav = &stage.show();
        advance(1);
        screen = stage.push(QMXBankWebViewController::screenForPage(QStringLiteral("page/shop.html")), false);
        advance(1);
    }
    // Closes the stage first, so the screens end while the temporary home is still the current
    // one. Only then are the defaults reset and the previous home restored; the directory itself
    // goes with its member, after this body.
    ~PageServicesTest() override
    {
        stage.close();
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }

    // Hands the page an event code and its argument, then runs the manual clock 0.15 s in two
    // steps. The tests look at the result right after it, so an effect due later, such as a slide
    // or a presented picker, needs a further advance.
    void raise(const QString& code, const QString& name)
    {
        stage.page().raise(code, name);
        advance(0.1);
        advance(0.05);
    }
    // The scripts the page got besides the bridge's own reads.
    std::vector<QString> calls() const
    {
        // Collected afresh from the newest engine's whole history at each call, so the list grows
        // through a test and is never reset; tests that raise several commands compare the last
        // entry or a count taken before. The two scripts left out are matched by their full text.
        std::vector<QString> out;
        for (const QString& s : stage.engine().evaluatedScripts())
            if (s != QStringLiteral("getWebkitEventCode()") && s != QMXBaseWebViewController::kBareEventScript)
                out.push_back(s);
        return out;
    }
    kit::ui::View* rootView() { return window.rootViewController()->view(); }
    // Looks at the root view's direct subviews only and keeps their order. A view nested deeper is
    // not found, so a hit also proves that the sheet sits directly on the root view rather than
    // inside the screen.
    template <class T>
    std::vector<T*> onRoot()
    {
        std::vector<T*> found;
        for (kit::ui::View* v : rootView()->subviews())
            if (auto* t = dynamic_cast<T*>(v))
                found.push_back(t);
        return found;
    }
    kit::test::RecordingAlertPresenter& shown() { return stage.alerts(); }
};

// --- 31: sharing ------------------------------------------------------------------------

TEST_F(PageServicesTest, AStoredShareTextOpensTheFiveEntriesOverTheRootView)
{
    // The command carries only the id; the text has to be stored under it beforehand. The
    // quotation marks in it show that the text reaches the sheet and the screen unchanged.
    QMXShareTexts::setText(QStringLiteral("T01"), QStringLiteral("快来试试 \"手机银行\""));
    raise(QStringLiteral("31"), R"j({"id":"T01"})j");
    const std::vector<ShareSheet*> sheets = onRoot<ShareSheet>();
    ASSERT_EQ(sheets.size(), 1u);
    QStringList titles;
    for (const ShareSheet::Item& item : sheets[0]->items())
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{"微信好友", "微信朋友圈", "QQ", "QQ空间", "短信"}));
    EXPECT_EQ(sheets[0]->content().text, QStringLiteral("快来试试 \"手机银行\""));
    EXPECT_EQ(screen->shareText(), QStringLiteral("快来试试 \"手机银行\""));

    // A platform entry's outcome is told; the page gets nothing.
    kit::test::ShareConnectorScope qq(QStringLiteral("qq"));
    // Entry 2, counted from 0, is "QQ" in the titles above, which is why the connector scope for
    // "qq" must be in place before the tap.
    sheets[0]->tapItem(2);
    ASSERT_TRUE(shown().top());
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("分享成功"));
    EXPECT_TRUE(calls().empty());
}

TEST_F(PageServicesTest, OnlyAShareTextOfTheShareStoreOpensTheSheet)
{
    // This value lies in the general defaults under its plain key. Asking for it as a share id
    // must find nothing, or a page could have any stored value shown in a share sheet.
    kit::core::UserDefaults::standard().set(QStringLiteral("KEY_SERIAL_NO"), QStringLiteral("secret"));
    QMXShareTexts::setText(QStringLiteral("EMPTY"), QString());
    // A text exists under the key "5", so the argument with the number 5 below shows that a
    // numeric id is not turned into a key.
    QMXShareTexts::setText(QStringLiteral("5"), QStringLiteral("five"));
    // The cases in order: a key outside the share store, an empty text, an unknown id, a numeric
    // id, no id, and two arguments that are not JSON objects.
    for (const char* argument : {R"j({"id":"KEY_SERIAL_NO"})j", R"j({"id":"EMPTY"})j", R"j({"id":"missing"})j",
                                 R"j({"id":5})j", R"j({})j", "T01", ""}) {
        raise(QStringLiteral("31"), QString::fromUtf8(argument));
        EXPECT_TRUE(onRoot<ShareSheet>().empty()) << argument;
        EXPECT_EQ(screen->shareText(), QString()) << argument;
    }
    // A refused share is silent: no alert was recorded in any of the rounds.
    EXPECT_TRUE(shown().shown().empty());
}

// --- 32 and 33: the product sheet -----------------------------------------------------------

class ShopSheetTest : public PageServicesTest {
protected:
    // Asks the screen each time. The result turns null as soon as the sheet is confirmed or
    // closed, although its view stays on the root view until the slide ends; tests that go on
    // using the view keep their own pointer.
    shoppingAlert* sheet() { return screen->SAlert(); }
    // The expected script is built with the controller's own formatter. The tests thus check the
    // function's name, the arguments and the call's form, while quoting and escaping are taken as
    // the controller does them.
    static QString quantityCall(const QString& callback, const QString& num)
    {
        return QMXBaseWebViewController::callbackCall(callback, {num});
    }
    // The same for answers that pass one JSON object. The representation is dereferenced
    // unchecked, which the plain text maps used here allow.
    static QString choiceCall(const QString& callback, const QVariantMap& choice)
    {
        return QMXBaseWebViewController::callbackJsonCall(callback, *QMXJSON::JSONRepresentation(choice));
    }
    // Finds a value's button by its tag, 100 * row + column, both counted from 0: value(1, 1)
    // looks for tag 101, the second value of the second attribute. Returns null if no button has
    // that tag, and the callers dereference the result directly.
    shop_select_button* value(int row, int column)
    {
        for (shop_select_button* b : sheet()->buttonArr())
            if (b->tag() == 100 * row + column)
                return b;
        return nullptr;
    }
};

TEST_F(ShopSheetTest, AddToCartAnswersTheQuantityTextAndTheSheetSlidesAwayOverTwoSeconds)
{
    raise(QStringLiteral("32"), R"j({"callback":"cart"})j");
    shoppingAlert* shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), rootView());
    EXPECT_EQ(screen->callMethod(), QStringLiteral("cart"));
    advance(1);  // slid up
    EXPECT_EQ(shown->frame().bottom(), 568);
    // The quantity starts at 1, so two steps up give the "3" expected in the page call.
    shown->addAct();
    shown->addAct();
    shown->sureAct();
    advance(0.05);
    EXPECT_EQ(calls(), std::vector<QString>{quantityCall(QStringLiteral("cart"), QStringLiteral("3"))});
    // The screen lets go of the sheet on the confirm itself, while the view is still sliding away.
    EXPECT_FALSE(sheet());
    // A second tap while it slides away reaches no page.
    shown->sureAct();
    advance(0.05);
    EXPECT_EQ(calls().size(), 1u);
    // The view is destroyed when its slide ends, so from here on it may be reached only through a
    // weak pointer; shown would dangle after the last advance.
    kit::core::WeakPtr<kit::ui::View> gone = shown->weak();
    advance(1.8);  // 1.9 s after the confirm
    ASSERT_TRUE(gone.get());
    // Brings the time since the confirm to 0.05 + 0.05 + 1.8 + 0.2 = 2.1 s, just past the two
    // seconds.
    advance(0.2);
    EXPECT_FALSE(gone.get());
    EXPECT_TRUE(onRoot<shoppingAlert>().empty());
}

TEST_F(ShopSheetTest, ClosingCallsNoPageAndTheNextCommandBuildsANewSheet)
{
    // Both commands get the same product argument, as closing must behave alike for the two kinds
    // of sheet.
    for (const char* code : {"32", "33"}) {
        SCOPED_TRACE(code);
        raise(QString::fromLatin1(code), QString::fromUtf8(kProduct));
        ASSERT_TRUE(sheet());
        kit::core::WeakPtr<kit::ui::View> first = sheet()->weak();
        sheet()->closeAct();
        EXPECT_FALSE(sheet());
        // Closing is over within 1.1 s, sooner than the two seconds that a confirmed add-to-cart
        // sheet takes.
        advance(1.1);
        EXPECT_FALSE(first.get());
        raise(QString::fromLatin1(code), QString::fromUtf8(kProduct));
        ASSERT_TRUE(sheet());
        // The second sheet starts again at quantity 1.
        EXPECT_EQ(sheet()->numtextFiled()->text(), QStringLiteral("1"));
        sheet()->closeAct();
        advance(1.1);
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(ShopSheetTest, BuyNowFillsTheSheetAndAnswersTheChoiceOfTheChosenVariant)
{
    raise(QStringLiteral("33"), QString::fromUtf8(kProduct));
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->name()->text(), QStringLiteral("保温杯"));
    // Before a choice is made the price is that of the first variant: the text "89" is shown with
    // two decimals.
    EXPECT_EQ(sheet()->price()->text(), QStringLiteral("￥89.00"));
    // Two attributes with two values each make four buttons.
    EXPECT_EQ(sheet()->buttonArr().size(), 4u);
    EXPECT_EQ(screen->callMethod(), QStringLiteral("buy"));
    // Tags 1 and 101 stand for the values 102 and 202. Together they match the attributes text
    // "11:102;12:202", so the variant is P2 and its price, the number 99.5, is shown as 99.50.
    sheet()->OnClock(*value(0, 1));
    sheet()->OnClock(*value(1, 1));
    EXPECT_EQ(sheet()->price()->text(), QStringLiteral("￥99.50"));
    // Four steps up from 1 would reach 5, but P2 has a stock of 2, so the quantity stops there and
    // the answer below carries "2".
    for (int i = 0; i < 4; ++i)
        sheet()->addAct();
    kit::core::WeakPtr<kit::ui::View> shown = sheet()->weak();
    sheet()->sureAct();
    advance(0.05);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0], choiceCall(QStringLiteral("buy"), {{"num", "2"}, {"productId", "P2"}}));
    // The page's function gets an object, not a text.
    EXPECT_TRUE(calls()[0].startsWith(QStringLiteral("buy({")));
    // After a buy-now the sheet is gone within 1.1 s, not two seconds as after add to cart.
    advance(1.1);
    EXPECT_FALSE(shown.get());
}

TEST_F(ShopSheetTest, ASkuListWithoutAVariantOpensNothing)
{
    // An empty list, a text, a list holding a number, a bare object and a null: the key is there
    // each time, but no usable variant stands in a list.
    for (const char* skus : {"[]", "\"P1\"", "[5]", "{\"productId\":\"P1\"}", "null"}) {
        raise(QStringLiteral("33"), QStringLiteral(R"j({"callback":"buy","productName":"x","skuList":%1})j")
                                        .arg(QString::fromLatin1(skus)));
        EXPECT_FALSE(sheet()) << skus;
        EXPECT_TRUE(onRoot<shoppingAlert>().empty()) << skus;
    }
    // A missing key and an empty list differ: without "skuList" the product simply has no variants
    // and the sheet may open, while an empty list refuses it.
    EXPECT_FALSE(QMXShopSheetCommand::hasVariants({{"skuList", QVariantList{}}}));
    EXPECT_TRUE(QMXShopSheetCommand::hasVariants({}));
    EXPECT_TRUE(calls().empty());
}

TEST_F(ShopSheetTest, AProductWithoutSkuListIsAnsweredWithTheQuantityAlone)
{
    raise(QStringLiteral("33"), R"j({"callback":"buy","productName":"无规格"})j");
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->name()->text(), QStringLiteral("无规格"));
    sheet()->sureAct();
    advance(0.05);
    // With no variant there is no "productId" key in the answer at all, not an empty one.
    EXPECT_EQ(calls(), std::vector<QString>{choiceCall(QStringLiteral("buy"), {{"num", "1"}})});
}

TEST_F(ShopSheetTest, AnArgumentThatIsNoObjectStillOpensTheSheetAndReachesNoPage)
{
    // The argument is the bare word "cart", not JSON, so no callback name can be read from it. The
    // confirm still removes the sheet but has no function to call.
    for (const char* code : {"32", "33"}) {
        raise(QString::fromLatin1(code), QStringLiteral("cart"));
        ASSERT_TRUE(sheet()) << code;
        EXPECT_EQ(screen->callMethod(), QString());
        sheet()->sureAct();
        // 2.1 s covers the longer of the two slides, so one wait serves both codes, and the next
        // round starts without an old sheet.
        advance(2.1);
        EXPECT_TRUE(onRoot<shoppingAlert>().empty()) << code;
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(ShopSheetTest, AnOpenSheetIsReusedWithTheNewCommandsAnswerOnly)
{
    raise(QStringLiteral("33"), QString::fromUtf8(kProduct));
    shoppingAlert* first = sheet();
    ASSERT_TRUE(first);
    // Raises the quantity to 2, so that the return to 1 below can be seen.
    first->addAct();
    // Add to cart over it: the same sheet, back at 1, with no product left.
    raise(QStringLiteral("32"), R"j({"callback":"cart"})j");
    ASSERT_EQ(sheet(), first);
    EXPECT_EQ(first->numtextFiled()->text(), QStringLiteral("1"));
    EXPECT_TRUE(first->buttonArr().empty());
    EXPECT_EQ(first->productID(), QString());
    EXPECT_EQ(onRoot<shoppingAlert>().size(), 1u);
    // The last subview is the front one, so the reused sheet also lies above everything else on
    // the root view.
    EXPECT_EQ(rootView()->subviews().back(), first);
    // A malformed buy-now meanwhile leaves it as it is.
    raise(QStringLiteral("33"), R"j({"callback":"buy","skuList":[]})j");
    ASSERT_EQ(sheet(), first);
    // A later command's callback does not redirect the sheet's answer.
    raise(QStringLiteral("34"), R"j({"callback":"where"})j");
    // Counted after the position command, which makes a page call of its own; the confirm must
    // then add exactly one more.
    const std::size_t before = calls().size();
    first->sureAct();
    advance(0.05);
    ASSERT_EQ(calls().size(), before + 1);
    EXPECT_EQ(calls().back(), quantityCall(QStringLiteral("cart"), QStringLiteral("1")));
}

TEST_F(ShopSheetTest, AGoneScreenTakesItsSheetAlong)
{
    // The sheet hangs on the root view, not on the screen's view, so popping the screen would
    // leave it behind unless the screen took it away.
    raise(QStringLiteral("33"), QString::fromUtf8(kProduct));
    ASSERT_TRUE(sheet());
    kit::core::WeakPtr<kit::ui::View> shown = sheet()->weak();
    nav->popViewController(false);
    advance(1);
    EXPECT_FALSE(shown.get());
}

// --- 34: the position ---------------------------------------------------------------------------

TEST_F(PageServicesTest, ThePositionIsEmptyBeforeTheFirstFixAndTheModelsTextsAfter)
{
    kit::test::PositionSourceScope positions;
    kit::test::ScriptedGeocoderScope geocoder;
    // The model is shared by the whole process. Without this reset a fix left by an earlier test
    // could answer the first request; the reset at the end keeps this fix from later tests.
    VYKLocationModel::resetSharedModelForTesting();
    // Asked before any fix: the page is still called, with two empty texts, so its function can
    // tell that there is no position yet.
    raise(QStringLiteral("34"), R"j({"callback":"where"})j");
    VYKLocationModel::sharedModel().getLatitudeAndLongitude_USE_MapService();
    ASSERT_TRUE(positions.fix(36.067108, 120.382609));
    raise(QStringLiteral("34"), R"j({"callback":"where"})j");
    const auto json = [](const char* latitude, const char* longitude) {
        return QMXBaseWebViewController::callbackJsonCall(
            QStringLiteral("where"), *QMXJSON::JSONRepresentation(QVariantMap{{"latitude", latitude}, {"longitude", longitude}}));
    };
    // The coordinates come back with six significant digits: 36.067108 becomes "36.0671" and
    // 120.382609 becomes "120.383", so the longitude keeps one decimal fewer.
    EXPECT_EQ(calls(), (std::vector<QString>{json("", ""), json("36.0671", "120.383")}));
    VYKLocationModel::resetSharedModelForTesting();
}

TEST_F(PageServicesTest, APositionRequestWithoutACallbackCallsNothing)
{
    // A bare word, a callback that is a number, an object without one, and an empty argument.
    for (const char* argument : {"where", R"j({"callback":5})j", R"j({})j", ""})
        raise(QStringLiteral("34"), QString::fromUtf8(argument));
    EXPECT_TRUE(calls().empty());
}

// --- 11: the contact picker -------------------------------------------------------------------

class ContactPickTest : public PageServicesTest {
protected:
    // One contact with a single number and one with two, because the picker goes different ways
    // for them. The quotation mark and the apostrophe in the first name and surname have to
    // survive the way into a script call.
    kit::test::ContactsSourceScope book{std::vector<kit::services::ContactsSource::Contact>{
        {"Ann\"", "O'Brien", {{0, "CELL", "+86 139-1234-5678"}}},
        {"梅", "韩", {{0, "CELL", "138 0000 1111"}, {7, "WORK", "(0532) 8888-6666"}}},
    }};
    // The picker is presented on the window's root controller, not on the screen. Null when
    // nothing is presented there or when it is something else.
    kit::services::PeoplePickerController* picker()
    {
        return dynamic_cast<kit::services::PeoplePickerController*>(
            window.rootViewController()->presentedViewController());
    }
};

TEST_F(ContactPickTest, APickFillsTheFieldWithTheNameAndCleanedNumber0_2sLaterWithoutAReload)
{
    // Compared again after the pick, to show that filling the field did not load the page anew.
    const std::size_t loads = stage.engine().loadedRequests().size();
    raise(QStringLiteral("11"), R"j({"callback":"fill","id":"phone"})j");
    EXPECT_EQ(screen->callMethod(), QStringLiteral("fill"));
    EXPECT_EQ(screen->selectedElementId(), QStringLiteral("phone"));
    advance(1);
    ASSERT_TRUE(picker());
    // Another command's field meanwhile does not take the answer.
    screen->setSelectedElementId(QStringLiteral("other"));
    // This contact has a single number, so tapping it completes the pick. The next two steps stop
    // at 0.19 s and 0.21 s, on either side of the 0.2 s delay.
    picker()->tapContact(0);
    advance(0.19);
    EXPECT_TRUE(calls().empty());
    advance(0.02);
    // The id is the one sent with the command, "phone", although the screen's own has changed
    // since. The surname comes first, and "+86 139-1234-5678" loses its country prefix, space and
    // hyphens.
    EXPECT_EQ(calls(), std::vector<QString>{QMXBaseWebViewController::callbackCall(
                           QStringLiteral("fill"), {"phone", "O'BrienAnn\"", "13912345678"})});
    advance(1);
    EXPECT_FALSE(picker());
    EXPECT_EQ(stage.engine().loadedRequests().size(), loads);

    // One of two numbers.
    raise(QStringLiteral("11"), R"j({"callback":"fill","id":"phone2"})j");
    advance(1);
    ASSERT_TRUE(picker());
    // With two numbers the contact alone does not decide; the second tap picks index 1, the WORK
    // number. Its brackets, space and hyphen are dropped and the leading 0 stays: "(0532)
    // 8888-6666" gives 053288886666.
    picker()->tapContact(1);
    picker()->tapPhone(1);
    advance(0.25);
    EXPECT_EQ(calls().back(),
              QMXBaseWebViewController::callbackCall(QStringLiteral("fill"), {"phone2", "韩梅", "053288886666"}));
}

TEST_F(ContactPickTest, ACancelOrAnArgumentWithoutCallbackCallsNothing)
{
    raise(QStringLiteral("11"), R"j({"callback":"fill","id":"phone"})j");
    advance(1);
    ASSERT_TRUE(picker());
    picker()->cancel();
    advance(1);
    EXPECT_FALSE(picker());
    // An argument that is not JSON still opens the picker, but it clears the "fill" left by the
    // command before, so the pick that follows has no function to call.
    raise(QStringLiteral("11"), QStringLiteral("fill"));
    EXPECT_EQ(screen->callMethod(), QString());
    advance(1);
    ASSERT_TRUE(picker());
    picker()->tapContact(0);
    advance(1);
    EXPECT_TRUE(calls().empty());
}

}  // namespace
