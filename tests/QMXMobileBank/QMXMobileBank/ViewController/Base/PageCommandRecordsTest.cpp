// The records the web screens read a page's JSON into: every key, fallback
// and the values that are not what they should be.
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXHandCode.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXNavigatorDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXWaitViewDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/VYKAlertDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/VYKDatePickerDO.h"

#include <gtest/gtest.h>

namespace {

// Reads short JSON texts into the record classes and compares what their getters return. Each test
// parses its text with the same JSON reader, passes the resulting QVariant to a record and looks
// at three things: values that are present, values that are missing, and values of the wrong type.
// A flag counts when it is the text "true", a wrong type reads as empty, and some getters return
// an optional so that a missing key differs from an empty one. The tests share no state and may
// run in any order.
QVariant json(const char* text) { return QMXJSON::JSONValue(QString::fromUtf8(text)); }

TEST(QMXNavigatorDOTest, ReadsTheTitleAndBothButtons)
{
    const QMXNavigatorDO bar(json(R"j({"title":"转账","leftButton":{"exist":"true","name":"返回","func":"back()"},
                                      "rightButton":{"exist":"true","name":"完成","func":"done()"}})j"));
    EXPECT_EQ(bar.title(), QStringLiteral("转账"));
    EXPECT_TRUE(bar.leftButton().exist());
    EXPECT_EQ(bar.leftButton().name(), QStringLiteral("返回"));
    EXPECT_EQ(bar.leftButton().func(), QStringLiteral("back()"));
    EXPECT_EQ(bar.rightButton().func(), QStringLiteral("done()"));
}

// One button's JSON and what must be read from it. func is optional because a button without the
// key has none, while an entry that makes no button has an empty text.
struct ButtonRow {
    const char* name;
    const char* button;
    bool exist;
    const char* title;
    std::optional<QString> func;
};
// Without this, GoogleTest would print a failing row as raw bytes.
void PrintTo(const ButtonRow& r, std::ostream* os) { *os << r.name; }

class NavigatorButtonTest : public ::testing::TestWithParam<ButtonRow> {};

TEST_P(NavigatorButtonTest, OnlyTheTextTrueMakesAButton)
{
    // For {"exist":true,"name":"n","func":"f()"} the flag is a JSON bool and not the text "true",
    // so name and func must come back empty although the JSON gives both.
    const QMXNavigatorButtonDO button(json(GetParam().button));
    EXPECT_EQ(button.exist(), GetParam().exist);
    EXPECT_EQ(button.name(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(button.func(), GetParam().func);
}

// The lambda turns each row's name into the test's suffix, so names must be unique and use
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, NavigatorButtonTest,
    ::testing::Values(ButtonRow{"true_text", R"j({"exist":"true","name":"n","func":"f()"})j", true, "n", QString("f()")},
                      ButtonRow{"false_text", R"j({"exist":"false","name":"n","func":"f()"})j", false, "", QString()},
                      ButtonRow{"json_bool", R"j({"exist":true,"name":"n","func":"f()"})j", false, "", QString()},
                      ButtonRow{"capital", R"j({"exist":"True","name":"n"})j", false, "", QString()},
                      ButtonRow{"one", R"j({"exist":"1","name":"n"})j", false, "", QString()},
                      ButtonRow{"no_func", R"j({"exist":"true","name":"n"})j", true, "n", std::nullopt},
                      ButtonRow{"number_name", R"j({"exist":"true","name":5,"func":"f()"})j", true, "", QString("f()")},
                      ButtonRow{"not_an_object", R"j(["exist","true"])j", false, "", QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QMXNavigatorDOTest, ABarThatIsNotAnObjectHasNothing)
{
    const QMXNavigatorDO bar(json(R"j(["title"])j"));
    EXPECT_EQ(bar.title(), QString());
    EXPECT_FALSE(bar.leftButton().exist());
    EXPECT_FALSE(bar.rightButton().exist());
    // The bar itself is a proper object here; a text in the place of a button still gives no
    // button.
    EXPECT_FALSE(QMXNavigatorDO(json(R"j({"title":"t","leftButton":"x"})j")).leftButton().exist());
}

TEST(VYKAlertDOTest, ReadsAOneButtonAlertWithItsFallbacks)
{
    const VYKAlertDO alert(json(R"j({"title":"A","cancel_text":"no","cancel_func":"c()","alignment":"left"})j"));
    EXPECT_EQ(alert.title(), QStringLiteral("A"));
    EXPECT_EQ(alert.msg(), QString());
    EXPECT_FALSE(alert.okBtn());
    EXPECT_EQ(alert.okTitle(), QStringLiteral("确定"));
    EXPECT_EQ(alert.okFunc(), QString());
    // cancel_text and cancel_func are both in the JSON, but without two_btn the cancel values stay
    // unset instead of being read.
    EXPECT_FALSE(alert.cancelTitle());
    EXPECT_FALSE(alert.cancelFunc());
    EXPECT_FALSE(alert.cancelBtn());
    // This getter is fed by the key alignment, not by a key of its own name.
    EXPECT_EQ(alert.detailAlignment(), QStringLiteral("left"));
    EXPECT_FALSE(alert.detailData());
}

TEST(VYKAlertDOTest, ReadsATwoButtonAlert)
{
    const VYKAlertDO alert(json(R"j({"title":"T","msg":"M","two_btn":"true","ok_text":"好","ok_func":"o()",
                                    "cancel_func":"c()","detailAlignment":7})j"));
    EXPECT_TRUE(alert.okBtn());
    EXPECT_EQ(alert.okTitle(), QStringLiteral("好"));
    EXPECT_EQ(alert.okFunc(), QStringLiteral("o()"));
    // cancel_text is missing here, so a two-button alert falls back to its own default title.
    EXPECT_EQ(alert.cancelTitle(), QStringLiteral("取消"));
    EXPECT_EQ(alert.cancelFunc(), QStringLiteral("c()"));
    // The 7 under detailAlignment is not text, so the value is present but empty; the one-button
    // alert, which lacks the key, has none at all.
    EXPECT_EQ(alert.detailData(), QString());
    // A JSON bool does not switch on the second button.
    EXPECT_FALSE(VYKAlertDO(json(R"j({"two_btn":true})j")).okBtn());
}

TEST(VYKDatePickerDOTest, ReadsTheRequestAndFallsBackToTheDayFormat)
{
    const VYKDatePickerDO picker(json(R"j({"id":"d","text":"2026-01-02","formate":"","minDay":"2026-01-01",
                                         "maxDay":"2026-12-31","callback":"set(@)"})j"));
    EXPECT_EQ(picker.eid(), QStringLiteral("d"));
    EXPECT_EQ(picker.text(), QStringLiteral("2026-01-02"));
    // An empty formate counts as missing and gets the default.
    EXPECT_EQ(picker.formate(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(picker.min(), QStringLiteral("2026-01-01"));
    EXPECT_EQ(picker.max(), QStringLiteral("2026-12-31"));
    EXPECT_EQ(picker.callback(), QStringLiteral("set(@)"));
    // A text that does not parse still makes a usable record: the default format and an empty
    // callback.
    const VYKDatePickerDO unreadable(QMXJSON::JSONValue(QStringLiteral("nonsense")));
    EXPECT_EQ(unreadable.formate(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(unreadable.callback(), QString());
    EXPECT_EQ(VYKDatePickerDO(json(R"j({"formate":"HH:mm"})j")).formate(), QStringLiteral("HH:mm"));
}

TEST(QMXActiveMenuDOTest, ReadsTheEntriesInOrderAndNoneForAnEmptyList)
{
    const auto menu = QMXActiveMenuDO::initWithMenuDic(json(R"j([{"name":"a","func":"x()"},{"name":"b"},"odd"])j"));
    ASSERT_TRUE(menu);
    // The bare text "odd" keeps its place as an entry with empty fields, hence three. The check
    // must stop the test, as the lines below index the list.
    ASSERT_EQ(menu->itemList().size(), 3u);
    EXPECT_EQ(menu->itemList()[0].strItemName(), QStringLiteral("a"));
    EXPECT_EQ(menu->itemList()[0].strJSFunc(), QStringLiteral("x()"));
    EXPECT_EQ(menu->itemList()[1].strItemName(), QStringLiteral("b"));
    EXPECT_EQ(menu->itemList()[1].strJSFunc(), QString());
    EXPECT_EQ(menu->itemList()[2].strItemName(), QString());
    // An empty list, an object and a null value each give no menu at all rather than an empty one.
    EXPECT_FALSE(QMXActiveMenuDO::initWithMenuDic(json("[]")));
    EXPECT_FALSE(QMXActiveMenuDO::initWithMenuDic(json(R"j({"name":"a"})j")));
    EXPECT_FALSE(QMXActiveMenuDO::initWithMenuDic(QVariant()));
}

TEST(QMXWaitViewDOTest, ReadsMessageAndCallback)
{
    const QMXWaitViewDO wait(json(R"j({"msg":"请稍候","callback":7})j"));
    EXPECT_EQ(wait.msg(), QStringLiteral("请稍候"));
    // The callback is the number 7, which is not turned into "7".
    EXPECT_EQ(wait.callback(), QString());
}

TEST(QMXHandCodeTest, HoldsItsCodeAndAction)
{
    int runs = 0;
    const QMXHandCode code(QStringLiteral("05"), [&](QMXBaseWebViewController&, const QString&) { ++runs; });
    EXPECT_EQ(code.code(), QStringLiteral("05"));
    EXPECT_TRUE(code.action());
    EXPECT_EQ(code.toDict().value(QStringLiteral("_code")), QStringLiteral("05"));
}

}  // namespace
