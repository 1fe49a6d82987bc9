// The more screen and the version check against the test bank: which rows
// the server allows, the check's offer or demand to update per flag, what is
// kept for the login panel, and replies or failures that change nothing.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceScreenTest.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXContactViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXSafeTipsViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXMoreViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/RootCellMenuCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKCheckVersionModel.h"
#include "kit/core/UrlOpener.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "tools/testbank/server/InformationServices.h"

using namespace kit::ui;
using testbank::InformationServices;
using testbank::Reply;
using testbank::Script;

namespace {

// Each test scripts the bank's answer to the version check, then opens the more screen, which
// sends the check by itself, and taps menu rows to send it again. The results are read from
// several places: the rows the screen builds, the recorded alerts, the opened addresses, the
// stored flag and the shared bank data. A reply must be scripted before the step that triggers the
// check, and after a tap the test must settle before it looks. This address is the key both for
// scripting replies and for finding the requests that arrived.
const std::string kVersion = "common/public.do?action=act043&appType=01";

class QMXMoreViewControllerTest : public FinanceScreenTest {
protected:
    kit::test::RecordingUrlOpener* opener = nullptr;

    // Stored defaults outlive a single test, so they are wiped first. The recorder is then handed
    // over to the shared opener slot, while the raw pointer stays behind only for reading what was
    // opened.
    QMXMoreViewControllerTest()
    {
        kit::core::UserDefaults::resetStandard();
        auto o = std::make_unique<kit::test::RecordingUrlOpener>(true);
        opener = o.get();
        kit::core::UrlOpener::setShared(std::move(o));
    }
    // The version model is one shared object, so its state has to be cleared for the next test.
    // Emptying the opener slot ends the recorder's ownership, and the raw pointer must not be used
    // after that.
    ~QMXMoreViewControllerTest() override
    {
        VYKCheckVersionModel::sharedModel().reset();
        kit::core::UrlOpener::setShared(nullptr);
    }
    // Scripting again replaces the earlier answer, so a test can open the screen with one flag and
    // tap with another. One script also serves repeated checks.
    void answer(const std::string& appVersion, const std::string& flag,
                const std::string& url = "https://127.0.0.1/app/download")
    {
        bank().script(kVersion, Script::replyWith(Reply::json(InformationServices::versionCheckReply(appVersion, flag, url))));
    }
    QMXMoreViewController* open() { return push(QMXViewController::create<QMXMoreViewController>()); }
    // Asks the controller for each cell rather than the table, and joins title and detail with a
    // bar, so a row without detail ends in "|". The reference cast throws if a row has another
    // cell type, which fails the test.
    static QStringList titles(QMXMoreViewController& s)
    {
        QStringList out;
        for (int row = 0; row < s.tableViewOfMenu()->numberOfRows(0); ++row) {
            auto cell = s.cellForRow(*s.tableViewOfMenu(), {0, row});
            auto& menu = dynamic_cast<RootCellMenuCell&>(*cell);
            out << menu.lbTitle()->text() + QStringLiteral("|") + menu.lbDetail()->text();
        }
        return out;
    }
    static qint64 storedFlag() { return kit::core::UserDefaults::standard().integer("VersionUpdateFlag"); }
};

TEST_F(QMXMoreViewControllerTest, TheVersionRowShowsOnlyWhenTheServerSaysOne)
{
    // Only the text "1" in APP_VERSION brings the third row: the JSON number 1 does not count, nor
    // does a "1" under another key. The zero case runs right after the allowed one, so it also
    // shows that a new screen follows the new reply.
    const struct {
        const char* name;
        Script script;
        QStringList rows;
    } cases[] = {
        {"allowed", Script::replyWith(Reply::json(InformationServices::versionCheckReply("1", "1", "https://a/b"))),
         {"安全提示|", "联系我们|", "版本检测|1.0.0"}},
        {"zero", Script::replyWith(Reply::json(InformationServices::versionCheckReply("0", "1", "https://a/b"))),
         {"安全提示|", "联系我们|"}},
        {"number one", Script::replyWith(Reply::json(R"({"APP_VERSION":1})")), {"安全提示|", "联系我们|"}},
        {"missing", Script::replyWith(Reply::json(R"({"status":"1"})")), {"安全提示|", "联系我们|"}},
        {"failed", Script::close(), {"安全提示|", "联系我们|"}},
    };
    for (const auto& c : cases) {
        bank().script(kVersion, c.script);
        QMXMoreViewController* s = open();
        EXPECT_EQ(titles(*s), c.rows) << c.name;
        nav->popViewController(false);
        settle();
    }
    // The allowed case carried flag 1, so this also shows that the check made on opening stays
    // quiet when the client is up to date.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(QMXMoreViewControllerTest, TheCheckPostsTheInstalledVersionAndKeepsTheAnswer)
{
    answer("1", "1");
    QMXMoreViewController* s = open();
    const auto seen = bank().requestsFor(kVersion);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // The version travels as a request parameter, so the POST body stays empty.
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[0].param("version"), "1.0.0");
    // A result of 0 from rfind means the header starts with this type, so a suffix such as a
    // charset is accepted.
    EXPECT_EQ(seen[0].header("Content-Type").rfind("application/json", 0), 0u);
    EXPECT_EQ(VYKCheckVersionModel::sharedModel().request()->timeoutInterval(), 30);
    EXPECT_EQ(QMXMBankGlobal::sharedData().isShowAppVersionBtn(), QStringLiteral("1"));
    EXPECT_EQ(QMXMBankGlobal::sharedData().updataURL(), QStringLiteral("https://127.0.0.1/app/download"));
    EXPECT_EQ(storedFlag(), 1);
    EXPECT_EQ(waitView, (std::vector<std::string>{"show", "hide"}));
    qmxtest::Screens::write(*window.rootViewController()->view(), "more-screen");

    // Tapping the row asks again; an up-to-date client is told so.
    s->didSelectRow(*s->tableViewOfMenu(), {0, 2});
    settle();
    EXPECT_EQ(bank().requestsFor(kVersion).size(), 2u);
    EXPECT_EQ(messages(), QStringList{"温馨提示|当前版本已是最新版本"});
}

TEST_F(QMXMoreViewControllerTest, AnOfferCanBeDeclinedAndADemandHasOneButtonThatOpens)
{
    // Flag 1 opens the screen without an alert, and the "1" for the version row makes row 2
    // available to tap.
    answer("1", "1");
    QMXMoreViewController* s = open();
    const struct {
        const char* flag;
        QStringList buttons;
        const char* tap;
        bool opens;
    } cases[] = {
        {"2", {"确定", "取消"}, "取消", false},
        {"2", {"确定", "取消"}, "确定", true},
        {"3", {"确定"}, "确定", true},
    };
    for (const auto& c : cases) {
        answer("1", c.flag);
        // Both recorders are emptied for each case, so an address or alert left from the previous
        // case cannot satisfy the checks below.
        opener->opened.clear();
        recording->alerts().clear();
        s->didSelectRow(*s->tableViewOfMenu(), {0, 2});
        settle();
        ASSERT_NE(recording->alerts().top(), nullptr) << c.flag;
        EXPECT_EQ(recording->alerts().top()->alert.message, QStringLiteral("亲,有最新版可供下载。😄"));
        EXPECT_EQ(recording->alerts().top()->alert.buttonTitles(), c.buttons) << c.flag;
        // The flag is compared before any button is tapped, so it is kept whatever the user
        // chooses: "2" is stored as 2 even when the offer is declined.
        EXPECT_EQ(storedFlag(), QString::fromUtf8(c.flag).toLongLong());
        ASSERT_TRUE(recording->alerts().tap(QString::fromUtf8(c.tap)));
        EXPECT_EQ(opener->opened, c.opens ? QStringList{"https://127.0.0.1/app/download"} : QStringList{}) << c.flag;
    }
}

TEST_F(QMXMoreViewControllerTest, OnlyAnHttpsDownloadAddressIsOpened)
{
    answer("1", "1");
    QMXMoreViewController* s = open();
    for (const char* url : {"http://127.0.0.1/app", "javascript:alert(1)", "tel://95588", "", "https://"}) {
        answer("1", "3", url);
        opener->opened.clear();
        s->didSelectRow(*s->tableViewOfMenu(), {0, 2});
        settle();
        // The tap has to succeed, otherwise an empty list of opened addresses would prove nothing.
        ASSERT_TRUE(recording->alerts().tap(QStringLiteral("确定"))) << url;
        EXPECT_TRUE(opener->opened.isEmpty()) << url;
    }
}

TEST_F(QMXMoreViewControllerTest, AReplyThatIsNoObjectChangesNothingAndAFailureHidesTheWaitView)
{
    answer("1", "2");
    QMXMoreViewController* s = open();
    // Flag 2 raises the offer already on opening. It is declined here, leaving 2 in the defaults
    // as a mark that any later change would disturb.
    ASSERT_TRUE(recording->alerts().tap(QStringLiteral("取消")));
    ASSERT_EQ(storedFlag(), 2);
    recording->alerts().clear();
    // The first two are valid JSON but not objects, and the third is not JSON at all.
    for (const char* reply : {"[1,2]", "\"text\"", "<html/>"}) {
        bank().script(kVersion, Script::replyWith(Reply::json(reply)));
        s->didSelectRow(*s->tableViewOfMenu(), {0, 2});
        settle();
        EXPECT_EQ(storedFlag(), 2) << reply;
        EXPECT_EQ(titles(*s).size(), 3) << reply;
    }
    EXPECT_TRUE(messages().isEmpty());

    // Drops the pairs recorded by the earlier checks, so exactly one show and one hide must come
    // from the failed request.
    waitView.clear();
    bank().script(kVersion, Script::close());
    s->didSelectRow(*s->tableViewOfMenu(), {0, 2});
    settle();
    EXPECT_EQ(waitView, (std::vector<std::string>{"show", "hide"}));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(storedFlag(), 2);
}

TEST_F(QMXMoreViewControllerTest, AMissingVersionObjectMeansUpToDate)
{
    // The row is allowed but the result object is empty, so the flag ends as 0 and the address as
    // empty text. Flag 0 leads to the same message as flag 1.
    bank().script(kVersion, Script::replyWith(Reply::json(R"({"APP_VERSION":"1","result":{}})")));
    QMXMoreViewController* s = open();
    s->didSelectRow(*s->tableViewOfMenu(), {0, 2});
    settle();
    EXPECT_EQ(storedFlag(), 0);
    EXPECT_EQ(QMXMBankGlobal::sharedData().updataURL(), QString());
    EXPECT_EQ(messages(), QStringList{"温馨提示|当前版本已是最新版本"});
}

TEST_F(QMXMoreViewControllerTest, TheFirstRowsOpenTheSafetyTipsAndTheContactPage)
{
    QMXMoreViewController* s = open();
    s->didSelectRow(*s->tableViewOfMenu(), {0, 0});
    settle();
    EXPECT_NE(dynamic_cast<QMXSafeTipsViewController*>(nav->topViewController()), nullptr);
    // The more screen must be on top again before the second row is tapped, so that the contact
    // page is pushed from it.
    nav->popViewController(false);
    settle();
    s->didSelectRow(*s->tableViewOfMenu(), {0, 1});
    settle();
    EXPECT_NE(dynamic_cast<QMXContactViewController*>(nav->topViewController()), nullptr);
}

TEST_F(QMXMoreViewControllerTest, ATouchedRowTurnsRedAndClearsTheSelectedOne)
{
    QMXMoreViewController* s = open();
    TableView& table = *s->tableViewOfMenu();
    table.selectRow({0, 0});
    // These are the table's own cells, not new ones from the controller, because the marking is
    // state held by the cells on display.
    auto* first = dynamic_cast<RootCellMenuCell*>(table.cellForRow({0, 0}));
    auto* second = dynamic_cast<RootCellMenuCell*>(table.cellForRow({0, 1}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isMarked());
    EXPECT_TRUE(first->viewSparator()->isHidden());
    // Only the second cell is touched here, yet the table loses its selection and the first cell
    // is unmarked and gets its separator back. Highlighting a cell therefore has to reach beyond
    // that cell.
    second->setHighlighted(true);
    EXPECT_TRUE(second->isMarked());
    EXPECT_EQ(second->lbTitle()->textColor(), QColor(Qt::white));
    EXPECT_FALSE(table.indexPathForSelectedRow().has_value());
    EXPECT_FALSE(first->isMarked());
    EXPECT_FALSE(first->viewSparator()->isHidden());
}

}  // namespace
