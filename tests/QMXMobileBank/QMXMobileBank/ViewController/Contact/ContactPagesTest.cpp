// The safety tips against the test bank, the contact page's confirmations
// and the WeChat page's album save and WeChat button.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceScreenTest.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/ContactCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXContactViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXSafeTipsViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXWeiXinViewController.h"
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextMetrics.h"
#include "tools/testbank/server/FoundationServices.h"
#include "tools/testbank/server/InformationServices.h"

#include <QDir>

using namespace kit::ui;
using testbank::InformationServices;
using testbank::Reply;
using testbank::Script;

namespace {

// The same key serves to look up the requests the bank has seen and to script its next reply.
const std::string kTips = "common/public.do?action=act044";

// Adds a recording URL opener to the finance fixture, so that calls and links are noted instead of
// leaving the test. The opener is shared by the process and has to be taken out again at the end.
class ContactPagesTest : public FinanceScreenTest {
protected:
    kit::test::RecordingUrlOpener* opener = nullptr;

    // Installs a fresh recorder that gives the stated answer to each request to open something.
    // UrlOpener takes ownership, so the raw pointer is kept from before the move and is replaced
    // on every call; addresses noted by the previous recorder are not carried over.
    void useOpener(bool answer)
    {
        auto o = std::make_unique<kit::test::RecordingUrlOpener>(answer);
        opener = o.get();
        kit::core::UrlOpener::setShared(std::move(o));
    }
    ContactPagesTest() { useOpener(true); }
    ~ContactPagesTest() override { kit::core::UrlOpener::setShared(nullptr); }
};

TEST_F(ContactPagesTest, TheTipsAreAskedForOnceByGetAndScrollInAnAreaTwiceTheirHeight)
{
    auto* tips = push(QMXViewController::create<QMXSafeTipsViewController>());
    EXPECT_EQ(tips->title(), QStringLiteral("安全提示"));
    const auto seen = bank().requestsFor(kTips);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    ASSERT_NE(tips->textView(), nullptr);
    const QString text = QString::fromUtf8(InformationServices::safetyTipsText());
    EXPECT_EQ(tips->textView()->text(), text);
    // The text is measured here with the metrics in use, at the screen's width and font, so the
    // check does not depend on a fixed height. For a text 500 high, the content would be 1000 high
    // and the frame 700.
    const double h = TextMetrics::shared().measure(text, systemFont(16), 320, 0).height();
    EXPECT_EQ(tips->backGroundView()->contentSize(), QSizeF(320, 2 * h));
    EXPECT_EQ(tips->backGroundView()->frame().height(), h + 200);
    EXPECT_FALSE(tips->textView()->isUserInteractionEnabled());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ContactPagesTest, TipsRepliesThatFailSayWhyOrNothing)
{
    // Alerts are written as title|message. A refusal shows the bank's own words, an empty body
    // gives a general connection message, and a closed connection shows nothing.
    const struct {
        const char* name;
        Script script;
        QStringList alerts;
    } cases[] = {
        {"refused", Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply("暂无提示"))),
         {"温馨提示|暂无提示"}},
        {"empty body", Script::replyWith(Reply::json("")), {"温馨提示|无法链接到服务器"}},
        {"connection closed", Script::close(), {}},
    };
    for (const auto& c : cases) {
        bank().script(kTips, c.script);
        // Alerts gather over the whole test, so they are cleared to leave only those of this case.
        recording->alerts().clear();
        auto* tips = push(QMXViewController::create<QMXSafeTipsViewController>());
        EXPECT_EQ(messages(), c.alerts) << c.name;
        // Without a usable reply the text view is never created, so other code must expect it to
        // be null.
        EXPECT_EQ(tips->textView(), nullptr) << c.name;
        // The page is popped so that the next case starts with a new one, which sends its own
        // request.
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ContactPagesTest, TheHotlineAndTheSiteOpenOnlyAfterConfirmation)
{
    auto* contact = push(QMXViewController::create<QMXContactViewController>());
    EXPECT_EQ(contact->title(), QStringLiteral("联系我们"));
    TableView& table = *contact->tableView();
    ASSERT_EQ(table.numberOfRows(0), 3);
    // Both values come from the settings that the page reads. They must not be empty, or the
    // expected messages and addresses would be little more than their prefixes.
    const QString hotline = kit::core::Settings::shared().string("information.hotline");
    const QString host = kit::core::Settings::shared().string("information.siteHost");
    ASSERT_FALSE(hotline.isEmpty());
    ASSERT_FALSE(host.isEmpty());
    const auto detail = [&](int row) {
        auto cell = contact->cellForRow(table, {0, row});
        // Casting to a reference makes a cell of another type throw instead of handing back a null
        // pointer.
        return dynamic_cast<ContactCell&>(*cell).lbDetail()->text();
    };
    EXPECT_EQ(detail(0), hotline);
    EXPECT_EQ(detail(1), host);
    EXPECT_EQ(detail(2), QString());

    const struct {
        int row;
        QString message;
        const char* tap;
        QStringList opened;
    } cases[] = {
        {0, QStringLiteral("是否拨打电话") + hotline, "取消", {}},
        {0, QStringLiteral("是否拨打电话") + hotline, "确定", {"tel://" + hotline}},
        {1, QStringLiteral("是否在浏览器中打开链接") + host, "取消", {}},
        {1, QStringLiteral("是否在浏览器中打开链接") + host, "确定", {"https://" + host}},
    };
    // The recorder is emptied for each case and checked twice: nothing may be open while the
    // question is still showing, and after the answer only the confirming button has opened an
    // address.
    for (const auto& c : cases) {
        opener->opened.clear();
        contact->didSelectRow(table, {0, c.row});
        ASSERT_NE(recording->alerts().top(), nullptr);
        EXPECT_EQ(recording->alerts().top()->alert.message, c.message);
        EXPECT_TRUE(opener->opened.isEmpty());
        ASSERT_TRUE(recording->alerts().tap(QString::fromUtf8(c.tap)));
        EXPECT_EQ(opener->opened, c.opened) << c.row << c.tap;
    }

    recording->alerts().clear();
    // The third row leads to a page inside the app, so it goes there directly without asking.
    contact->didSelectRow(table, {0, 2});
    settle();
    EXPECT_NE(dynamic_cast<QMXWeiXinViewController*>(nav->topViewController()), nullptr);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ContactPagesTest, TheWeChatButtonSaysWhenWeChatIsMissing)
{
    auto* page = push(QMXViewController::create<QMXWeiXinViewController>());
    page->OpenWeiXin();
    // The page asks the opener straight away and takes its answer as the sign of whether WeChat is
    // there; a true answer needs no message.
    EXPECT_EQ(opener->opened, QStringList{"weixin:"});
    EXPECT_TRUE(messages().isEmpty());
    // From here on the opener refuses. The page is the same one, so it has to ask for the shared
    // opener on each call and not keep an earlier one.
    useOpener(false);
    page->OpenWeiXin();
    EXPECT_EQ(messages(), QStringList{"温馨提示|尚未安装微信"});
}

TEST_F(ContactPagesTest, TheAlbumSaveIsReportedAsTheWriteEnded)
{
    auto* page = push(QMXViewController::create<QMXWeiXinViewController>());
    const QDir album(QMXPhotoAlbum::folder());
    // The folder may already hold pictures, so the test compares counts instead of expecting an
    // exact number.
    const auto before = album.entryList(QDir::Files).size();
    page->saveWeiXinImages();
    const auto after = album.entryList(QDir::Files).size();
    // Success is claimed only for a picture that was written.
    const bool hasPicture = !kit::ui::Image::named(QString::fromLatin1(QMXWeiXinViewController::kCodeImage)).isNull();
    // The expectation follows whether the picture can be loaded in this run. With it, one file is
    // added and success reported; without it, the folder stays as it was and the message says so.
    EXPECT_EQ(after, before + (hasPicture ? 1 : 0));
    EXPECT_EQ(messages(), QStringList{hasPicture ? QStringLiteral("温馨提示|保存至相册成功。")
                                                 : QStringLiteral("温馨提示|保存至相册失败。")});
}

}  // namespace
