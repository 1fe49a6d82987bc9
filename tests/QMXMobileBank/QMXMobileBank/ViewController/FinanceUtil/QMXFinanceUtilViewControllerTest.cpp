// The finance-tools menu: three entries, each opening its board.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceScreenTest.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceTableCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/QMXFinanceUtilViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateQueryViewController.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

namespace {

class QMXFinanceUtilViewControllerTest : public FinanceScreenTest {
protected:
    QMXFinanceUtilViewController* open() { return push(QMXViewController::create<QMXFinanceUtilViewController>()); }
};

TEST_F(QMXFinanceUtilViewControllerTest, ThreeEntriesWithTheirIcons)
{
    QMXFinanceUtilViewController* menu = open();
    EXPECT_EQ(menu->title(), QStringLiteral("金融工具"));
    TableView& table = *menu->tableView();
    // An assertion rather than an expectation, because the loop below asks for rows 0 to 2 and
    // would go past the end of a shorter table.
    ASSERT_EQ(table.numberOfRows(0), 3);
    const struct {
        const char* title;
        const char* icon;
    } rows[] = {{"贷款利率", "finance_deposit.png"}, {"存款利率", "finance_loan.png"}, {"外汇牌价", "finance_exRate.png"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table.rectForRow({0, r}).height(), QMXFinanceUtilViewController::kRowHeight) << r;
        // The cast gives null for a missing cell or one of another class, and the assertion then
        // ends the test before labTitle is reached.
        auto* cell = dynamic_cast<FinanceTableCell*>(table.cellForRow({0, r}));
        ASSERT_NE(cell, nullptr) << r;
        EXPECT_EQ(cell->labTitle()->text(), QString::fromUtf8(rows[r].title));
        EXPECT_EQ(menu->arrOfImg().at(r), QString::fromUtf8(rows[r].icon));
        EXPECT_FALSE(cell->imgViewIcon()->image().isNull()) << rows[r].icon;
    }
}

TEST_F(QMXFinanceUtilViewControllerTest, EachEntryOpensItsBoard)
{
    const struct {
        int row;
        const char* title;
        const char* service;
    } cases[] = {
        {0, "贷款利率", "common/public.do?action=act042"},
        {1, "存款利率", "common/public.do?action=act041"},
        {2, "外汇牌价", "common/public.do?action=act040"},
    };
    QMXFinanceUtilViewController* menu = open();
    kit::test::TouchDriver touch(window);
    for (const auto& c : cases) {
        // Drops the requests of earlier rounds, so the count of 1 below belongs to this tap alone.
        bank().clearRequests();
        touch.tap(*menu->tableView()->cellForRow({0, c.row}));
        settle();
        ViewController* top = nav->topViewController();
        // Fails at once if the tap opened nothing; going on would pop the wrong controller and
        // spoil the later rounds.
        ASSERT_NE(top, menu) << c.row;
        EXPECT_EQ(top->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(bank().requestsFor(c.service).size(), 1u) << c.service;
        if (c.row < 2) {
            auto* rates = dynamic_cast<RateQueryViewController*>(top);
            ASSERT_NE(rates, nullptr);
            // The rate type runs against the row order: row 0 expects type 2 and action act042,
            // row 1 expects type 1 and act041. Swapping the rows without the types would load the
            // wrong rates under a title.
            EXPECT_EQ(rates->rateType(), c.row == 0 ? 2 : 1);
        } else {
            EXPECT_NE(dynamic_cast<QMXExchangeViewController*>(top), nullptr);
        }
        // The board leaves so that the menu is on top again; the second of clock time and the
        // layout put its cells back in place before the next tap looks one up.
        nav->popViewController(false);
        advance(1);
        window.layoutIfNeededTree();
    }
}

TEST_F(QMXFinanceUtilViewControllerTest, Screenshot)
{
    // Installed before the screen opens, so that its labels are already measured with these
    // metrics when they are laid out and drawn.
    kit::host::QtTextMetrics::install();
    open();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("finance-tools")));
}

}  // namespace
