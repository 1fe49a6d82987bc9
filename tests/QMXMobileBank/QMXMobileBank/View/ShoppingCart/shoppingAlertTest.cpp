// The product sheet filled as a shop page's buy-now command hands it over:
// rows, variant choice, quantity rules, the confirm result, close, reuse.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"
#include "tests/support/TestImages.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Animation/QMX_YRTAnimation.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shop_select_button.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shoppingAlert.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/skuListMenu.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/ScriptedConnection.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QImage>

using kit::test::ScriptedConnection;
using kit::ui::ControlState;

namespace {

// Colour 红/蓝/黑 (attribute 1, values 10, 11, 12), size S/M/L (attribute 2,
// values 20, 21, 22); the first entry is the default pair, P2 is 蓝 + M.
const char* const kProduct = R"({
  "callback": "buyNow",
  "productName": "保温杯",
  "str": [
    {"attributeId": "1", "attributeName": "颜色", "tolvAttributeValueVOList": [
      {"attributeValueId": "10", "attributeValueName": "红"},
      {"attributeValueId": "11", "attributeValueName": "蓝"},
      {"attributeValueId": "12", "attributeValueName": "黑"}]},
    {"attributeId": "2", "attributeName": "尺寸", "tolvAttributeValueVOList": [
      {"attributeValueId": "20", "attributeValueName": "S"},
      {"attributeValueId": "21", "attributeValueName": "M"},
      {"attributeValueId": "22", "attributeValueName": "L"}]}],
  "skuList": [
    {"attributes": "1:10;2:20", "stock": 5, "markPrice": 19.9, "productId": "P1", "skuPhoto": "img/cup.png"},
    {"attributes": "1:11;2:21", "stock": "7", "markPrice": "21.5", "productId": "P2", "skuPhoto": "img/cup2.png"}]
})";

// Parses a product text into the map that initScrollView takes. Without an argument it gives the
// two-row cup product above.
QVariantMap product(const char* json = kProduct) { return QMXJSON::JSONValue(QString::fromUtf8(json)).toMap(); }

// An 8 by 8 picture of one colour, so reading a single pixel later tells whether this picture was
// taken over.
QByteArray pngBytes(const QColor& colour) { return qmxtest::TestImages::png(8, 8, colour); }

// Puts one sheet into the root view of a 320 by 568 window and records what its two callbacks
// deliver. Most expected coordinates below follow from that window size.
class ShoppingAlertTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    ScriptedConnection connection;
    kit::ui::Window window{QRectF(0, 0, 320, 568)};
    // Owned by the root view. The pointer dangles once the sheet is removed, so a test that
    // removes it must not use it afterwards.
    shoppingAlert* sheet = nullptr;
    // One entry for each confirm, in order, so a test can also prove that no confirm happened.
    std::vector<QVariantMap> results;
    int closes = 0;

    ShoppingAlertTest()
    {
        auto root = std::make_unique<kit::ui::ViewController>();
        window.setRootViewController(std::move(root));
        window.makeKeyAndVisible();
        sheet = window.rootViewController()->view()->add(shoppingAlert::loadFromNib());
        sheet->setSAlertFinsih([this](const QVariantMap& r) { results.push_back(r); });
        sheet->setSAClose([this] { ++closes; });
    }

    // Finds a value button by its tag, which is 100 times the row plus the column: value(1, 2)
    // looks for tag 102. Gives nullptr when there is no such button, so the caller must know that
    // the value exists.
    shop_select_button* value(int row, int column) const
    {
        for (shop_select_button* b : sheet->buttonArr()) {
            if (b->tag() == 100L * row + column)
                return b;
        }
        return nullptr;
    }
    // Sends the button's event directly, without a touch position. It therefore works on values
    // scrolled out of view and before the sheet has risen.
    void tap(kit::ui::Button& b) { b.sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside); }
    // Replaces the field's text without a key press or Return. The quantity rules are then put to
    // work by the action the test takes next.
    void typeQuantity(const QString& text)
    {
        sheet->numtextFiled()->setText(text);
    }
    QString quantity() const { return sheet->numtextFiled()->text(); }
};

TEST_F(ShoppingAlertTest, LoadsBelowTheScreenAndSlidesUpInOneSecond)
{
    // The start rectangle lies 20 points below the bottom edge of the window, at y 588.
    EXPECT_DOUBLE_EQ(sheet->oldRect().y(), 568 + 20);
    EXPECT_DOUBLE_EQ(sheet->frame().width(), 320);
    EXPECT_EQ(quantity(), "1");
    advance(1);
    // The presentation value is what the running animation shows, while frame is the final layout.
    // The position is the layer's centre, so a sheet resting on the bottom edge has it half a
    // height above 568.
    EXPECT_DOUBLE_EQ(sheet->layer().presentationValue("position").toPointF().y(),
                     568 - sheet->frame().height() / 2);
    EXPECT_DOUBLE_EQ(sheet->frame().bottom(), 568);
    EXPECT_EQ(sheet->sureBtn()->backgroundColor(), QColor(255, 162, 75));
}

// Checks the whole state after one fill: header, rows, default choice and button geometry. The
// product and stock come from the entry whose attributes equal the default pair, here P1 with 5.
TEST_F(ShoppingAlertTest, FillingGivesOneRowPerAttributeWithTheFirstValuesChosen)
{
    sheet->initScrollView(product());
    EXPECT_EQ(sheet->name()->text(), "保温杯");
    EXPECT_EQ(sheet->price()->text(), "￥19.90");
    EXPECT_EQ(sheet->price()->textColor(), QColor(255, 77, 33));
    EXPECT_EQ(sheet->productID(), "P1");
    EXPECT_EQ(sheet->stock(), 5);
    EXPECT_EQ(sheet->stockLabel()->text(), "库存量:5");
    EXPECT_EQ(sheet->titleArr(), QStringList({"颜色", "尺寸"}));
    ASSERT_EQ(sheet->buttonArr().size(), 6u);
    EXPECT_EQ(sheet->haveSelectLabel()->text(), "默认选择:红 S");
    // The picture stands 38 points above the sheet's top edge and must be the last subview, so
    // that it is drawn over the others.
    EXPECT_EQ(sheet->picture()->frame().topLeft(), QPointF(10, -38));
    EXPECT_EQ(sheet->subviews().back(), sheet->picture());
    const double h = sheet->AttributeScrollView()->frame().height();
    // Each attribute row is as high as the scroll view itself, so two rows need twice that height
    // and one row shows at a time.
    EXPECT_EQ(sheet->AttributeScrollView()->contentSize(), QSizeF(320, 2 * h));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            shop_select_button* b = value(row, column);
            ASSERT_NE(b, nullptr) << row << "," << column;
            EXPECT_EQ(b->showsSelected(), column == 0);
            // A default value looks chosen but does not count as tapped. showsSelected and
            // selectState differ until the user touches the row.
            EXPECT_FALSE(b->selectState());
            // A button is a fifth of the width, 64 points, with gaps of 10, which puts the three
            // columns at x 10, 84 and 158.
            EXPECT_DOUBLE_EQ(b->frame().x(), 10 + column * (320.0 / 5 + 10));
            EXPECT_DOUBLE_EQ(b->frame().width(), 64);
            EXPECT_GE(b->frame().y(), h * row);
        }
    }
    EXPECT_EQ(value(0, 1)->attributeId(), "1");
    EXPECT_EQ(value(0, 1)->attributeValueId(), "11");
    EXPECT_EQ(value(0, 1)->titleForState(ControlState::Normal), "蓝");
    // The key joins attribute and value ids in row order, the same form as "attributes" in
    // skuList, because the two are compared to find the variant.
    EXPECT_EQ(sheet->selectionKey(), "1:10;2:20");
}

// Within a row exactly one value stays chosen, and a tap in one row leaves the other alone.
TEST_F(ShoppingAlertTest, ATapMovesTheChoiceOfItsRowOnly)
{
    sheet->initScrollView(product());
    // Tapping the default value keeps it shown and turns it into a real choice, so selectState
    // becomes true.
    tap(*value(0, 0));
    EXPECT_TRUE(value(0, 0)->selectState());
    EXPECT_TRUE(value(0, 0)->showsSelected());
    tap(*value(0, 0));
    EXPECT_TRUE(value(0, 0)->selectState()) << "a tap never leaves a row without a choice";

    tap(*value(0, 2));
    EXPECT_FALSE(value(0, 0)->showsSelected());
    EXPECT_TRUE(value(0, 2)->showsSelected());
    EXPECT_EQ(value(0, 2)->backgroundColor(), QColor(255, 77, 34));
    EXPECT_EQ(value(0, 0)->titleColorForState(ControlState::Normal), QColor(145, 148, 153));
    EXPECT_TRUE(value(1, 0)->showsSelected()) << "the other row keeps its default";
    // The first words change from the default wording to the chosen wording after a tap, even
    // though S is still the untouched default of its row.
    EXPECT_EQ(sheet->haveSelectLabel()->text(), "已选择选择:黑 S");
    // No entry has 1:12;2:20, yet the key is still given: it describes the choice, not a match.
    EXPECT_EQ(sheet->selectionKey(), "1:12;2:20");
}

// Goes through real touch positions, unlike tap above, so it fails if another view covers a button
// or the sheet is not where it is drawn.
TEST_F(ShoppingAlertTest, TouchesOnTheRisenSheetReachValuesAndButtons)
{
    sheet->initScrollView(product());
    // The slide takes one second. Before it ends and the layout has run, the touch points would
    // miss the buttons.
    advance(1);
    window.layoutIfNeededTree();
    kit::test::TouchDriver touches(window);
    // The first row shows; the second waits below it in the scroll view.
    touches.tap(*value(0, 2));
    touches.tap(*sheet->addBtn());
    touches.tap(*sheet->sureBtn());
    EXPECT_TRUE(value(0, 2)->showsSelected());
    EXPECT_EQ(sheet->haveSelectLabel()->text(), "已选择选择:黑 S");
    ASSERT_EQ(results.size(), 1u);
    // The quantity starts at 1 and one press of plus makes it 2. It is reported as text.
    EXPECT_EQ(results[0].value("num").toString(), "2");
}

// Changing two attributes passes through a pair that has no entry. Stock, price and product keep
// their last matched values until the key fits an entry again.
TEST_F(ShoppingAlertTest, TheMatchedVariantGivesStockLimitAndProduct)
{
    sheet->initScrollView(product());
    tap(*value(0, 1));
    EXPECT_EQ(sheet->stockLabel()->text(), "库存量:5") << "1:11;2:20 matches no entry";
    EXPECT_EQ(sheet->productID(), "P1");
    // Completes the key 1:11;2:21, which is P2. Its stock and price are texts in the product while
    // those of P1 are numbers, so both forms are covered.
    tap(*value(1, 1));
    EXPECT_EQ(sheet->stockLabel()->text(), "库存量:7");
    EXPECT_EQ(sheet->price()->text(), "￥21.50");
    EXPECT_EQ(sheet->stock(), 7);
    EXPECT_EQ(sheet->productID(), "P2");
    // Ten presses from 1 would give 11, but P2 has only 7 in stock.
    for (int i = 0; i < 10; ++i)
        sheet->addAct();
    EXPECT_EQ(quantity(), "7");
    sheet->sureAct();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].value("productId").toString(), "P2");
    EXPECT_EQ(results[0].value("num").toString(), "7");
}

// The limit also applies when the stock changes under a quantity that was allowed before.
TEST_F(ShoppingAlertTest, ChoosingAVariantWithLessStockLowersTheQuantity)
{
    QVariantMap p = product();
    // Qt's variant containers are copied by value, so the changed entry must be put back into the
    // list and the list back into the product.
    QVariantList skus = p["skuList"].toList();
    QVariantMap second = skus[1].toMap();
    second["stock"] = 2;
    skus[1] = second;
    p["skuList"] = skus;
    sheet->initScrollView(p);
    // Five is still within the stock of P1. The first tap matches no entry, and the second selects
    // P2 with 2 in stock, which pulls the quantity down to 2.
    typeQuantity("5");
    tap(*value(0, 1));
    tap(*value(1, 1));
    EXPECT_EQ(quantity(), "2");
}

// One row of the quantity table: the text in the field, the action taken, and the text the field
// must show afterwards.
struct QuantityCase {
    const char* name;
    bool filled;     // stock 5 from the product, else a plain quantity picker
    const char* typed;
    char action;     // '+', '-', 'r' (Return), 's' (confirm)
    const char* shown;
};

// Takes the sheet from the fixture and adds the table row as parameter, so every case starts with
// a fresh sheet.
class QuantityRules : public ShoppingAlertTest, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(QuantityRules, KeepTheQuantityWithinOneAndTheStock)
{
    const QuantityCase& c = GetParam();
    // An unfilled sheet has no stock, and so no upper limit. The lower limit of one holds in both
    // cases.
    if (c.filled)
        sheet->initScrollView(product());
    typeQuantity(QString::fromUtf8(c.typed));
    switch (c.action) {
    case '+': sheet->addAct(); break;
    case '-': sheet->cutAdd(); break;
    case 'r': EXPECT_TRUE(sheet->numtextFiled()->pressReturn()); break;
    default: sheet->sureAct(); break;
    }
    EXPECT_EQ(quantity(), QString::fromUtf8(c.shown));
    // Confirm must correct the field before it reports, so the result and the field show the same
    // number.
    if (c.action == 's') {
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].value("num").toString(), QString::fromUtf8(c.shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, QuantityRules, ::testing::Values(
    QuantityCase{"PlusCounts", true, "2", '+', "3"},
    QuantityCase{"PlusStopsAtStock", true, "5", '+', "5"},
    QuantityCase{"MinusStopsAtOne", true, "1", '-', "1"},
    QuantityCase{"MinusCounts", true, "4", '-', "3"},
    QuantityCase{"ReturnLowersToStock", true, "9", 'r', "5"},
    QuantityCase{"ReturnRaisesNegativeToOne", true, "-3", 'r', "1"},
    QuantityCase{"ReturnTurnsTextToOne", true, "abc", 'r', "1"},
    QuantityCase{"ConfirmLowersToStock", true, "9", 's', "5"},
    QuantityCase{"ConfirmRaisesZeroToOne", true, "0", 's', "1"},
    QuantityCase{"MinusFromNegativeGivesOne", true, "-7", '-', "1"},
    QuantityCase{"PlusFromTextGivesOne", true, "x", '+', "1"},
    QuantityCase{"UnfilledPlusHasNoLimit", false, "41", '+', "42"},
    QuantityCase{"UnfilledReturnKeepsTyped", false, "9", 'r', "9"},
    QuantityCase{"UnfilledReturnRaisesZero", false, "0", 'r', "1"},
    QuantityCase{"UnfilledConfirm", false, "3", 's', "3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A confirm does two things: it reports the result at once, and it starts a flight of the picture
// that ends where it began.
TEST_F(ShoppingAlertTest, ConfirmReportsQuantityAndProductAndFliesThePicture)
{
    sheet->initScrollView(product());
    typeQuantity("3");
    tap(*sheet->sureBtn());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (QVariantMap{{"num", "3"}, {"productId", "P1"}}));
    // The result must survive being written as JSON and read back unchanged, which holds because
    // both values are texts.
    EXPECT_EQ(QMXJSON::JSONValue(*QMXJSON::JSONRepresentation(results[0])), QVariant(results[0]));
    kit::ui::Layer& layer = sheet->picture()->layer();
    ASSERT_NE(layer.animationForKey("animationGroup"), nullptr);
    // The layer's own position stays put during the flight and only the presentation value moves,
    // so this is the point to compare with.
    const QPointF home = layer.position();
    advance(0.5);
    EXPECT_LT(layer.presentationValue("position").toPointF().y(), home.y()) << "flying to the top right";
    EXPECT_GT(layer.presentationValue("position").toPointF().x(), home.x());
    // 2.1 seconds after the confirm the animation is gone and the picture is back in place.
    advance(1.6);
    EXPECT_EQ(layer.animationForKey("animationGroup"), nullptr);
    EXPECT_EQ(layer.position(), home);
    // Confirming counts as choosing: the label drops the default wording although no value was
    // tapped.
    EXPECT_EQ(sheet->haveSelectLabel()->text(), "已选择选择:红 S");
}

// With no product filled in, the result has no productId key at all, rather than an empty one.
TEST_F(ShoppingAlertTest, AnUnfilledSheetReportsTheQuantityAlone)
{
    typeQuantity("3");
    sheet->sureAct();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (QVariantMap{{"num", "3"}}));
}

TEST_F(ShoppingAlertTest, CloseCallsItsBlockOnly)
{
    tap(*sheet->closeBtn());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(results.empty());
    // Both callbacks may be empty. Close and confirm must then do nothing with them, and the count
    // stays at 1.
    sheet->setSAClose({});
    sheet->setSAlertFinsih({});
    sheet->closeAct();
    sheet->sureAct();
    EXPECT_EQ(closes, 1);
}

TEST_F(ShoppingAlertTest, TheOwnersDismissalMovesItOffAndRemovesIt)
{
    // The sheet does not leave by itself on confirm. Its owner starts the move from inside the
    // callback, while sureAct is still running.
    sheet->setSAlertFinsih([this](const QVariantMap&) { QMX_YRTAnimation::moveAnimation(*sheet, 0, 1); });
    // A weak reference is needed because the sheet is destroyed when the move ends, and the plain
    // pointer could not tell.
    auto watched = sheet->weak();
    sheet->sureAct();
    advance(1.1);
    EXPECT_EQ(watched.get(), nullptr) << "removed from the root view and released";
}

// A second fill must leave nothing of the first: no buttons, titles, choice, product or quantity.
TEST_F(ShoppingAlertTest, AReusedSheetIsCleared)
{
    sheet->initScrollView(product());
    tap(*value(0, 2));
    typeQuantity("4");
    sheet->initScrollView(product(R"({"productName": "钢笔", "str": [
        {"attributeId": "9", "attributeName": "款式", "tolvAttributeValueVOList": [
          {"attributeValueId": "90", "attributeValueName": "经典"}]}],
      "skuList": [{"attributes": "9:90", "stock": 3, "markPrice": "8", "productId": "Q1"}]})"));
    EXPECT_EQ(sheet->buttonArr().size(), 1u);
    EXPECT_EQ(sheet->defaultSecleceButtonArr().size(), 1u);
    EXPECT_EQ(sheet->titleArr(), QStringList({"款式"}));
    EXPECT_EQ(sheet->haveSelectLabel()->text(), "默认选择:经典");
    // One attribute with one value leaves two subviews, so the views of the earlier two rows are
    // gone.
    EXPECT_EQ(sheet->AttributeScrollView()->subviewCount(), 2u);
    EXPECT_EQ(sheet->productID(), "Q1");
    // The 4 typed for the first product is not carried over to the next one.
    EXPECT_EQ(quantity(), "1");

    // Clearing goes back to the unfilled state: placeholder name, no stock value and the picture
    // inside the sheet again at y 10.
    sheet->clearContent();
    EXPECT_TRUE(sheet->buttonArr().empty());
    EXPECT_TRUE(sheet->productID().isEmpty());
    EXPECT_FALSE(sheet->stock().has_value());
    EXPECT_EQ(sheet->name()->text(), "商品名称");
    EXPECT_EQ(sheet->picture()->frame().topLeft(), QPointF(10, 10));
}

TEST_F(ShoppingAlertTest, OddProductsFillWithoutAChoiceThatCannotBeMade)
{
    sheet->initScrollView(product(R"({"productName": "空", "str": [
        {"attributeId": "1", "attributeName": "颜色", "tolvAttributeValueVOList": []}],
      "skuList": []})"));
    EXPECT_EQ(sheet->price()->text(), "￥0.00");
    // An attribute without values cannot contribute to a key, so there is no key, no matched
    // variant and therefore no stock.
    EXPECT_FALSE(sheet->selectionKey().has_value());
    EXPECT_FALSE(sheet->stock().has_value());
    EXPECT_EQ(connection.requestCount(), 0u) << "no photo path, no request";
    sheet->sureAct();
    EXPECT_EQ(results.at(0), (QVariantMap{{"num", "1"}}));

    // A text where the list of attributes belongs and a map where the list of variants belongs are
    // both taken as empty.
    sheet->initScrollView(product(R"({"str": "x", "skuList": {"a": 1}})"));
    EXPECT_TRUE(sheet->buttonArr().empty());
    // A fill without a productName shows an empty name, not the placeholder that clearContent puts
    // there.
    EXPECT_EQ(sheet->name()->text(), "");
}

// The button tags leave room for 100 columns in a row. Value 100 of row 0 would get tag 100, which
// is value 0 of row 1, so the rest is dropped.
TEST_F(ShoppingAlertTest, ARowKeepsAtMostAHundredValues)
{
    QVariantList values;
    for (int i = 0; i < 120; ++i)
        values.append(QVariantMap{{"attributeValueId", QString::number(i)}, {"attributeValueName", QString::number(i)}});
    sheet->initScrollView(QVariantMap{
        {"str", QVariantList{QVariantMap{{"attributeId", "1"}, {"attributeName", "号"},
                                         {"tolvAttributeValueVOList", values}}}}});
    EXPECT_EQ(sheet->buttonArr().size(), 100u);
    // The sixth value starts at 10 + 5 * 74 = 380.
    EXPECT_GT(value(0, 5)->frame().x(), 320) << "six values run past a 320 pt screen";
}

TEST_F(ShoppingAlertTest, ThePhotoComesFromTheServerPathOfTheFirstEntry)
{
    const QByteArray red = pngBytes(Qt::red);
    // The answer must be scripted before the fill, because filling sends the request.
    connection.script("img/cup.png", ScriptedConnection::Answer::reply(red));
    sheet->initScrollView(product());
    const auto requests = connection.requestsTo("img/cup.png");
    ASSERT_EQ(requests.size(), 1u);
    // The product holds only a relative path, which has to be joined to the server's address.
    EXPECT_EQ(requests[0].url.toString(), QMXShareUtil::getServerURL("img/cup.png"));
    EXPECT_EQ(requests[0].method, "GET");
    advance(0.1);
    EXPECT_EQ(sheet->picture()->image().pixels().pixelColor(1, 1), QColor(Qt::red));
}

// Whatever goes wrong with the download, the picture shown after the fill stays.
TEST_F(ShoppingAlertTest, AFailedPhotoLeavesThePicture)
{
    struct Row {
        const char* name;
        ScriptedConnection::Answer answer;
    };
    const std::vector<Row> rows = {
        {"not found", ScriptedConnection::Answer::reply(pngBytes(Qt::red), 404)},
        {"not a picture", ScriptedConnection::Answer::reply("<html>")},
        {"offline", ScriptedConnection::Answer::fail(kit::net::FailureKind::NotConnected)},
    };
    for (const Row& row : rows) {
        connection.clearScripts();
        connection.script("img/cup.png", row.answer);
        sheet->initScrollView(product());
        // Taken after the fill but before time moves on, so it is the picture the failed answer
        // must not replace.
        const QImage before = sheet->picture()->image().pixels();
        advance(0.1);
        EXPECT_EQ(sheet->picture()->image().pixels(), before) << row.name;
    }
}

TEST_F(ShoppingAlertTest, ASheetGoneMidDownloadGetsNoCallback)
{
    // The answer is due after one second. The sheet is gone by then, and running two seconds
    // passes that moment.
    connection.script("img/cup.png", ScriptedConnection::Answer::reply(pngBytes(Qt::red)).after(1));
    sheet->initScrollView(product());
    sheet->removeFromSuperview();
    advance(2);
    // No request may stay open for a sheet that no longer exists.
    EXPECT_EQ(connection.openCount(), 0u);
}

struct PriceCase {
    QVariant value;
    const char* text;
};

// Halves are rounded away from zero on the decimal digits. As a binary number 2.675 lies slightly
// below the half and would give 2.67, so the text must not pass through plain binary rounding.
TEST(ShoppingAlertPrice, IsTheDecimalValueRoundedToCents)
{
    const std::vector<PriceCase> rows = {
        {19.9, "￥19.90"},          {QString("2.675"), "￥2.68"}, {0.125, "￥0.13"},
        {1234567.89, "￥1234567.89"}, {QString("12.5元"), "￥12.50"}, {QString("abc"), "￥0.00"},
        {QString(""), "￥0.00"},      {9.995, "￥10.00"},          {-0.001, "￥0.00"},
        {-3.456, "￥-3.46"},          {7, "￥7.00"},               {QString(" .5"), "￥0.50"},
        {QString("1e3"), "￥1000.00"}, {QVariant(), "￥0.00"},      {QVariantList{1}, "￥0.00"},
    };
    for (const PriceCase& row : rows)
        EXPECT_EQ(shoppingAlert::priceText(row.value), QString::fromUtf8(row.text)) << row.value.toString().toStdString();
}

// Numbers are turned into text, 7 into "7", and a value with no text form, such as a list, gives
// an empty text.
TEST(SkuListMenu, TakesEachTextFromItsKey)
{
    const skuListMenu m = skuListMenu::initWithDict(
        QVariantMap{{"attributes", "1:10"}, {"stock", 7}, {"markPrice", 2.5}, {"productId", "P"}, {"skuId", "S"},
                    {"skuPhoto", "p.png"}, {"skuStatus", "1"}, {"dataSource", QVariantList{}}});
    EXPECT_EQ(m.attributes, "1:10");
    EXPECT_EQ(m.stock, "7");
    EXPECT_EQ(m.markPrice, "2.5");
    EXPECT_EQ(m.productId, "P");
    EXPECT_EQ(m.skuId, "S");
    EXPECT_EQ(m.skuPhoto, "p.png");
    EXPECT_EQ(m.skuStatus, "1");
    EXPECT_EQ(m.dataSource, "");
}

TEST_F(ShoppingAlertTest, ScreenOfAFilledSheet)
{
    // Installed before the fill so that labels are measured with Qt's fonts when the picture is
    // drawn.
    kit::host::QtTextMetrics::install();
    sheet->initScrollView(product());
    // Two taps choose P2 and one plus makes the quantity 2, so the picture shows a chosen rather
    // than a default state.
    tap(*value(0, 1));
    tap(*value(1, 1));
    sheet->addAct();
    // Lets the slide finish first, or the picture would catch the sheet on its way up.
    advance(1.1);
    window.rootViewController()->view()->setBackgroundColor(QColor(240, 240, 240));
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, "shopping-alert-filled"));
}

}  // namespace
