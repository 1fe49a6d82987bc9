// The picker sheet on its own, and when the area model asks for its tree.
#include "tests/kit/ui/UiFixture.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKBranchAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "kit/core/NotificationCenter.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/View.h"
#include "tools/testbank/server/TestBank.h"

using testbank::Reply;
using testbank::Script;

namespace {

// Puts the sheet into a plain root view, with no screen or bank behind it. The root owns the
// sheet, and a test sets just the blocks it needs.
class PickerSheetTest : public UiTest {
protected:
    kit::ui::View root{QRectF(0, 0, 320, 568)};
    QMXPickerSelectedView* sheet = root.add(std::make_unique<QMXPickerSelectedView>());
    int dismissed = 0;

    PickerSheetTest()
    {
        sheet->hadDissmiss = [this] { ++dismissed; };
    }
};

TEST_F(PickerSheetTest, ShowSlidesUpWithTouchesOffUntilItEnds)
{
    sheet->show();
    // Touches are off for the whole application while the sheet slides, and isShow() turns true
    // only when the slide has ended. Code that runs straight after show() still sees a hidden
    // sheet.
    EXPECT_TRUE(kit::ui::Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(sheet->isShow());
    // The extra 0.01 s carries the clock past the end of the slide, where touches come back.
    advance(QMXPickerSelectedView::kSlideSeconds + 0.01);
    EXPECT_FALSE(kit::ui::Application::shared().isIgnoringInteractionEvents());
    EXPECT_TRUE(sheet->isShow());
    // The sheet is 260 high, so its top is at 568 - 260 = 308. Inside it, 44 at the top are left
    // free and the wheels take the other 216.
    EXPECT_TRUE(Near(sheet->frame(), QRectF(0, 568 - 260, 320, 260)));
    EXPECT_TRUE(Near(sheet->pickerView()->frame(), QRectF(0, 44, 320, 216)));
    EXPECT_EQ(root.subviewAt(root.subviewCount() - 1), sheet) << "front-most";
}

TEST_F(PickerSheetTest, UnsetBlocksGiveNoWheelsAndConfirmDoesNothing)
{
    sheet->show();
    advance(1);
    // No block is set here, so reload() and the confirm button have to treat a missing block as no
    // wheels and no action.
    sheet->reload();
    EXPECT_EQ(sheet->pickerView()->numberOfComponents(), 0);
    sheet->submitButtonPressed();
    EXPECT_TRUE(sheet->isShow()) << "the sheet does not hide on 确定";
}

TEST_F(PickerSheetTest, DismissOnAHiddenSheetCallsItsBlockAgain)
{
    // The sheet was never shown, yet the block runs. The callback therefore counts calls to
    // dissmiss(), not changes from shown to hidden, and a handler must stand being called twice.
    sheet->dissmiss();
    advance(1);
    EXPECT_EQ(dismissed, 1);
    // 568 is the root's height, so the hidden sheet sits just below the visible area.
    EXPECT_DOUBLE_EQ(sheet->frame().y(), 568);
    sheet->dissmiss();
    advance(1);
    EXPECT_EQ(dismissed, 2);
}

TEST_F(PickerSheetTest, TurningAWheelResetsTheWheelsToItsRight)
{
    std::vector<int> chosen{0, 0, 0};
    sheet->component = [] { return 3; };
    sheet->row = [](int) { return 4; };
    sheet->title = [](int r, int w) { return QString("%1-%2").arg(w).arg(r); };
    sheet->selectedRow = [&](int w) { return chosen[static_cast<std::size_t>(w)]; };
    // The block resets the wheels on the right to row 1 and not 0. That way the test can tell rows
    // read back through selectedRow from a wheel that simply jumped to its start.
    sheet->selected = [&](int r, int w) {
        chosen[static_cast<std::size_t>(w)] = r;
        for (std::size_t i = static_cast<std::size_t>(w) + 1; i < chosen.size(); ++i)
            chosen[i] = 1;
    };
    sheet->show();
    advance(1);
    sheet->reload();
    // Moves wheel 2 to row 3 first, so that a reset is visible. Reporting row 2 on wheel 0 then
    // makes chosen {2, 1, 1}, and wheel 2 must go from 3 back to 1.
    sheet->pickerView()->selectRow(3, 2);
    sheet->didSelectRow(*sheet->pickerView(), 2, 0);
    EXPECT_EQ(sheet->pickerView()->selectedRowInComponent(1), 1);
    EXPECT_EQ(sheet->pickerView()->selectedRowInComponent(2), 1);
    // The arguments are row 2, wheel 1, while the title block prints the wheel first: "1-2".
    EXPECT_EQ(sheet->pickerView()->titleForRow(2, 1), "1-2");
}

// Counts both the area requests that reach the bank and the notifications the model posts, which
// shows whether a call really loaded something.
class AreaModelTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    qmxtest::ScriptedBank scripted;
    int posts = 0;
    // Declared after posts, so the counter is initialised before the observer can be called.
    kit::core::NotificationCenter::Token token = kit::core::NotificationCenter::defaultCenter().observe(
        "BranchAreaUpdataNotification", nullptr, [this](const kit::core::Notification&) { ++posts; });

    AreaModelTest()
    {
        scripted.configureClient();
        scripted.reset();
        // The model is shared by the process. A tree left from another test would stop initArea()
        // from asking, so it is dropped before and after each test.
        VYKBranchAreaRequestModel::resetSharedModelForTesting();
    }
    ~AreaModelTest() override { VYKBranchAreaRequestModel::resetSharedModelForTesting(); }
    std::size_t asked() { return scripted.bank().requestsFor("common/queryArea.do").size(); }
};

TEST_F(AreaModelTest, ALoadedTreeIsNotAskedForAgainAnEmptyOneIs)
{
    // The script covers one request. The second request gets the bank's usual reply, which has two
    // provinces.
    scripted.bank().script("common/queryArea.do", Script::replyWith(Reply::json(R"({"result":{}})"), 1));
    VYKBranchAreaRequestModel::initArea();
    ASSERT_TRUE(scripted.settle());
    // A reply without rows gives a tree that is present but empty, which differs from no tree at
    // all, and it is still announced.
    ASSERT_TRUE(VYKBranchAreaRequestModel::areas());
    EXPECT_TRUE(VYKBranchAreaRequestModel::areas()->empty());
    EXPECT_EQ(posts, 1);
    VYKBranchAreaRequestModel::initArea();
    ASSERT_TRUE(scripted.settle());
    // The empty tree did not count as loaded, so the second call asked again.
    EXPECT_EQ(asked(), 2u);
    EXPECT_EQ(VYKBranchAreaRequestModel::areas()->size(), 2u);
    EXPECT_EQ(scripted.bank().requestsFor("common/queryArea.do").back().method, "GET");
    VYKBranchAreaRequestModel::initArea();
    ASSERT_TRUE(scripted.settle());
    // Now the tree has rows, and a third call leaves the number of requests at two.
    EXPECT_EQ(asked(), 2u);
}

TEST_F(AreaModelTest, AFailedRequestChangesNothingAndPostsNothing)
{
    scripted.bank().script("common/queryArea.do", Script::close(1));
    VYKBranchAreaRequestModel::initArea();
    ASSERT_TRUE(scripted.settle());
    // After a lost connection areas() stays unset, and observers hear nothing, so a screen cannot
    // learn of the failure from this notification.
    EXPECT_FALSE(VYKBranchAreaRequestModel::areas());
    EXPECT_EQ(posts, 0);
}

}  // namespace
