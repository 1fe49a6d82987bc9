// The search bar's edits reach its delegate; the section index maps points
// to titles.
#include "tests/kit/ui/UiFixture.h"

#include "kit/ui/Button.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SectionIndexBar.h"
#include "kit/ui/TextField.h"

#include <memory>
#include <vector>

namespace {

// Logs each delegate call in order, so a test can compare the whole sequence, including calls that
// must not happen.
struct RecordingDelegate : kit::ui::SearchBarDelegate {
    std::vector<QString> events;
    // The answer given to shouldBegin; a test sets it to false to refuse editing.
    bool allowBegin = true;
    bool searchBarShouldBeginEditing(kit::ui::SearchBar&) override
    {
        events.push_back("shouldBegin");
        return allowBegin;
    }
    void searchBarTextDidBeginEditing(kit::ui::SearchBar&) override { events.push_back("didBegin"); }
    void searchBarTextDidChange(kit::ui::SearchBar&, const QString& text) override { events.push_back("text:" + text); }
    bool searchBarShouldEndEditing(kit::ui::SearchBar&) override
    {
        events.push_back("shouldEnd");
        return true;
    }
    void searchBarCancelButtonClicked(kit::ui::SearchBar&) override { events.push_back("cancel"); }
};

class SearchBarTest : public UiTest {};

TEST_F(SearchBarTest, EditsReachTheDelegateWithTheNewText)
{
    kit::ui::SearchBar bar(QRectF(0, 0, 320, 44));
    RecordingDelegate d;
    bar.setDelegate(&d);
    kit::ui::TextField& field = *bar.textField();
    ASSERT_TRUE(field.becomeFirstResponder());
    field.insertText("ab");
    field.insertText("c");
    field.deleteBackward();
    // Puts the caret at the start without selecting anything, so the next insertion gives "Xab".
    // Moving the caret changes no text and must not be reported.
    field.setSelectedRange({0, 0});
    field.insertText("X");
    EXPECT_EQ(bar.text(), "Xab");
    EXPECT_EQ(d.events, std::vector<QString>({"shouldBegin", "didBegin", "text:ab", "text:abc", "text:ab", "text:Xab"}));
    bar.setText("quiet");
    EXPECT_EQ(d.events.size(), 6u) << "setText tells nothing";
}

TEST_F(SearchBarTest, TheCancelButtonShowsOnDemandAndReports)
{
    kit::ui::SearchBar bar(QRectF(0, 0, 320, 44));
    RecordingDelegate d;
    bar.setDelegate(&d);
    EXPECT_TRUE(bar.cancelButton()->isHidden());
    // Measured before the button is shown; the field must then give up some width for it.
    const double wide = bar.textField()->frame().width();
    bar.setShowsCancelButton(true);
    // Forces the layout now, since the new frames are read right away.
    bar.layoutIfNeeded();
    EXPECT_FALSE(bar.cancelButton()->isHidden());
    EXPECT_LT(bar.textField()->frame().width(), wide);
    EXPECT_EQ(bar.subviewAt(0), bar.cancelButton()->superview());
    bar.cancelButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(d.events, std::vector<QString>({"cancel"}));
}

TEST_F(SearchBarTest, ARefusedBeginAndADeadDelegate)
{
    kit::ui::SearchBar bar(QRectF(0, 0, 320, 44));
    auto d = std::make_unique<RecordingDelegate>();
    d->allowBegin = false;
    bar.setDelegate(d.get());
    EXPECT_FALSE(bar.textField()->becomeFirstResponder());
    // The bar still has this delegate set when it dies. It must notice and let editing begin,
    // though the delegate had refused it.
    d.reset();
    EXPECT_TRUE(bar.textField()->becomeFirstResponder());
    bar.textField()->insertText("x");
    EXPECT_EQ(bar.text(), "x");
}

TEST_F(SearchBarTest, TheIndexMapsPointsToTitlesOnce)
{
    kit::ui::SectionIndexBar index(QRectF(0, 0, 20, 100));
    // Without titles no point has an index.
    EXPECT_EQ(index.indexAt(QPointF(5, 50)), -1);
    index.setTitles({"热", "A", "B", "C"});
    // Four rows of 14 points in the middle: 22 to 78.
    EXPECT_EQ(index.indexAt(QPointF(5, 0)), 0);
    // The rows start at (100 - 4 * 14) / 2 = 22, so 23 is row 0, 37 is 15 points in and row 1, and
    // 77 is 55 points in and row 3. Points above or below the rows take the nearest one.
    EXPECT_EQ(index.indexAt(QPointF(5, 23)), 0);
    EXPECT_EQ(index.indexAt(QPointF(5, 37)), 1);
    EXPECT_EQ(index.indexAt(QPointF(5, 77)), 3);
    EXPECT_EQ(index.indexAt(QPointF(5, 99)), 3);
}

}  // namespace
