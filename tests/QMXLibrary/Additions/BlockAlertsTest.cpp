/*
 * Checks that alerts and action sheets built with a callback report the index of the tapped
 * button. The fixtures come in two kinds: BlockAlertsTest puts a RecordingAlertScope in place and
 * taps by title or index, collecting the reported indexes in taps_, while WindowBlockAlertsTest
 * shows the alert on a real window and taps the button with a simulated finger. The two builders
 * number their buttons differently: a sheet puts the cancel after the other titles, an alert puts
 * it first.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "kit/host/QtTextMetrics.h"

#include "QMXLibrary/Additions/UIActionSheetBlock.h"
#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// Numbering starts at zero, so a title's number is also its button index; titles(241) ends with
// 网点240.
QStringList titles(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("网点%1").arg(i);
    return out;
}

class BlockAlertsTest : public UiTest {
protected:
    kit::test::RecordingAlertScope scope_;
    std::vector<int> taps_;
    // The block captures the fixture and appends, so taps_ keeps the order of several taps.
    UIAlertViewBlock::SelectBlock record()
    {
        return [this](int i) { taps_.push_back(i); };
    }
};

struct SheetRow {
    const char* name;
    int titles;
    // Other buttons left after the cap: 241 titles still show 240.
    int shownOthers;
    // Equals shownOthers, since the cancel follows the other buttons: 3 titles take 0 to 2 and the
    // cancel gets 3; with no titles it gets 0.
    int cancelIndex;
};
// GoogleTest finds this by its name and argument types and prints the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const SheetRow& r, std::ostream* os) { *os << r.name; }

class SheetIndexTest : public BlockAlertsTest, public ::testing::WithParamInterface<SheetRow> {};

TEST_P(SheetIndexTest, SheetKeepsAtMost240TitlesAndTheCancelLast)
{
    const SheetRow& row = GetParam();
    auto sheet = UIActionSheetBlock::actionSheetCancleTitle(QStringLiteral("取消"), titles(row.titles), record());
    EXPECT_EQ(sheet->alertSpec().title, QString());
    EXPECT_EQ(sheet->alertSpec().otherButtons.size(), row.shownOthers);
    EXPECT_EQ(sheet->alertSpec().cancelButtonIndex(), row.cancelIndex);
    sheet->show();
    sheet.reset();  // the presentation keeps it
    ASSERT_TRUE(scope_.alerts().tap(QStringLiteral("取消")));
    EXPECT_EQ(taps_, std::vector<int>{row.cancelIndex});
}

INSTANTIATE_TEST_SUITE_P(Rows, SheetIndexTest,
                         ::testing::Values(SheetRow{"Three", 3, 3, 3}, SheetRow{"Exactly240", 240, 240, 240},
                                           SheetRow{"TooMany241", 241, 240, 240}, SheetRow{"None", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockAlertsTest, SheetReportsTheTappedTitlesIndex)
{
    auto sheet = UIActionSheetBlock::actionSheetCancleTitle(QStringLiteral("取消"), titles(241), record());
    sheet->show();
    // Of the titles 0 to 240 the last one kept is 239; number 240 is cut off.
    EXPECT_EQ(scope_.alerts().top()->alert.otherButtons.last(), QStringLiteral("网点239"));
    ASSERT_TRUE(scope_.alerts().tap(QStringLiteral("网点7")));
    EXPECT_EQ(taps_, std::vector<int>{7});
    EXPECT_EQ(QString::fromLatin1(QMXSelectBlockAlert::kSelectBlockKey), QStringLiteral("__SelectBlock"));
}

TEST_F(BlockAlertsTest, AlertWithoutOtherTitleHasOnlyCancel)
{
    auto alert = UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("暂无数据"), record(),
                                                  QStringLiteral("确定"), std::nullopt);
    EXPECT_EQ(alert->alertSpec().buttonTitles(), QStringList{QStringLiteral("确定")});
    alert->show();
    ASSERT_TRUE(scope_.alerts().tap(0));
    EXPECT_EQ(taps_, std::vector<int>{0});
}

// The same alert object is shown twice, so its block has to survive the first answer. The order of
// taps_ shows the other title as 1 and then the cancel as 0.
TEST_F(BlockAlertsTest, AlertReportsCancelZeroAndOtherOne)
{
    auto alert = UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("拨打客服热线？"), record(),
                                                  QStringLiteral("取消"), QStringLiteral("拨打"));
    alert->show();
    ASSERT_TRUE(scope_.alerts().tap(QStringLiteral("拨打")));
    alert->show();
    ASSERT_TRUE(scope_.alerts().tap(QStringLiteral("取消")));
    EXPECT_EQ(taps_, (std::vector<int>{1, 0}));
}

TEST_F(BlockAlertsTest, WithoutACallbackATapDoesNothing)
{
    auto sheet = UIActionSheetBlock::actionSheetCancleTitle(QStringLiteral("取消"), titles(2));
    EXPECT_FALSE(sheet->selectBlock());
    sheet->show();
    // The tap still finds its button and succeeds, although there is no block to tell.
    EXPECT_TRUE(scope_.alerts().tap(1));
    sheet->setSelectBlock(record());
    // Called directly instead of through a tap: a block set after creation is used from then on,
    // and 2 is the cancel's index behind two titles.
    sheet->actionSheetClickedButtonAtIndex(2);
    EXPECT_EQ(taps_, std::vector<int>{2});
}

// dismiss() closes the alert without an answer, so the block must not run, not even with the
// cancel's index.
TEST_F(BlockAlertsTest, DismissedUnansweredHearsNothing)
{
    auto alert = UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("x"), record(),
                                                  QStringLiteral("确定"), std::nullopt);
    alert->show();
    EXPECT_TRUE(alert->isShown());
    alert->dismiss();
    EXPECT_FALSE(alert->isShown());
    EXPECT_EQ(scope_.alerts().openCount(), 0u);
    EXPECT_TRUE(taps_.empty());
}

// On the window's own presenter: the buttons a user sees and taps.
class WindowBlockAlertsTest : public UiTest {
protected:
    WindowBlockAlertsTest()
    {
        kit::host::QtTextMetrics::install();  // real fonts for the pictures
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.rootViewController()->view()->setBackgroundColor(Qt::white);
        window_.makeKeyAndVisible();
    }
    Window window_;
};

TEST_F(WindowBlockAlertsTest, TappingTheWindowsAlertRunsTheCallback)
{
    int tapped = -1;
    // The returned pointer is a temporary that is gone after this statement, so the later tap
    // reaches the callback only because the presentation keeps the alert object.
    UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("确定拨打客服热线95599吗？"),
                                     [&](int i) { tapped = i; }, QStringLiteral("取消"), QStringLiteral("拨打"))
        ->show();
    AlertView* shown = window_.topAlert();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("callback-alert")));
    // Button 1 is the other title, as the cancel holds 0 in an alert.
    kit::test::TouchDriver(window_).tap(*shown->buttonAt(1));
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(window_.topAlert(), nullptr);
}

TEST_F(WindowBlockAlertsTest, ScreenOfTheCallbackSheet)
{
    int tapped = -1;
    UIActionSheetBlock::actionSheetCancleTitle(QStringLiteral("取消"),
                                               {QStringLiteral("分享给好友"), QStringLiteral("收藏"), QStringLiteral("刷新")},
                                               [&](int i) { tapped = i; })
        ->show();
    ASSERT_NE(window_.topAlert(), nullptr);
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("callback-sheet")));
    // The three options take 0 to 2, so button 3 is the cancel, and it reports through the same
    // callback as the options.
    kit::test::TouchDriver(window_).tap(*window_.topAlert()->buttonAt(3));
    EXPECT_EQ(tapped, 3);
}

}  // namespace
