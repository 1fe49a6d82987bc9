/*
 * Checks how an alert's buttons are numbered and which open alert a tap reaches. Two cases read
 * titles and indexes straight from an AlertSpec; the third presents two specs through the shared
 * presenter and drives them through a RecordingAlertScope.
 */
#include "kit/core/AlertPresenter.h"
#include "kit/test/RecordingAlertScope.h"

#include <gtest/gtest.h>

using kit::core::AlertSpec;
using kit::test::RecordingAlertScope;

namespace {

TEST(AlertPresenterTest, AlertNumbersCancelFirst)
{
    AlertSpec a;
    a.cancelButton = "取消";
    a.otherButtons = {"确定", "更多"};
    EXPECT_EQ(a.buttonTitles(), (QStringList{"取消", "确定", "更多"}));
    EXPECT_EQ(a.cancelButtonIndex(), 0);
    AlertSpec noCancel;
    noCancel.otherButtons = {"确定"};
    // Index 0 is a real button, so -1 has to mean that there is no cancel button.
    EXPECT_EQ(noCancel.cancelButtonIndex(), -1);
    EXPECT_EQ(noCancel.indexOf("确定"), 0);
}

TEST(AlertPresenterTest, SheetNumbersDestructiveThenOthersThenCancel)
{
    AlertSpec s;
    s.style = AlertSpec::Style::ActionSheet;
    s.destructiveButton = "删除";
    s.otherButtons = {"A", "B"};
    s.cancelButton = "取消";
    EXPECT_EQ(s.buttonTitles(), (QStringList{"删除", "A", "B", "取消"}));
    EXPECT_EQ(s.cancelButtonIndex(), 3);
}

TEST(AlertPresenterTest, TapReachesTheTopmostOpenAlertOnce)
{
    RecordingAlertScope scope;
    std::vector<int> taps;
    AlertSpec first;
    first.otherButtons = {"a", "b"};
    AlertSpec second;
    second.cancelButton = "x";
    kit::core::AlertPresenter::shared().present(first, [&](int i) { taps.push_back(10 + i); });
    kit::core::AlertPresenter::shared().present(second, [&](int i) { taps.push_back(20 + i); });
    EXPECT_EQ(scope.alerts().openCount(), 2u);
    // The top alert has a single button, so index 5 is refused and the alert stays open.
    EXPECT_FALSE(scope.alerts().tap(5));
    EXPECT_TRUE(scope.alerts().tap(0));
    EXPECT_TRUE(scope.alerts().tap("b"));
    EXPECT_FALSE(scope.alerts().tap(0));
    // Tapping 0 gives 20 + 0 from the second alert, then "b" at index 1 gives 10 + 1 from the
    // first.
    EXPECT_EQ(taps, (std::vector<int>{20, 11}));
}

}  // namespace
