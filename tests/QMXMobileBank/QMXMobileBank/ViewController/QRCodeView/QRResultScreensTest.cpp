// The cash-order and account name-card screens on a navigation stack, the
// album, and the delete service of the scripted bank on the manual clock.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCardResultViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCreateResultViewController.h"
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"
#include "QMXMobileBank/Share/ZBarSDK/ZBarImageDecoder.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "kit/core/Paths.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/net/NetworkSession.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "tools/testbank/server/TestBank.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using kit::ui::Window;
using qmxtest::ScriptedBank;
using testbank::Reply;
using testbank::Script;

namespace {

// Drives the cash-order and name-card screens from button press to alert, request and follow-up,
// with a scripted bank answering. The fixture puts a navigation stack in a window and records
// alerts; openOrder() builds an order screen from a page object, choose() picks from its menu, and
// the tests then tap the confirmation and settle the network before checking results. Both screens
// delete through the same service address, so a script set for it affects whichever request comes
// next. Saved pictures go to an album under a temporary home and are decoded again to prove their
// content.
const char* const kService = "code/TwoDimensionCodeNoSession.do?method=deleteCard";
const QString kCode = QStringLiteral("QRC20261226000123");

class QRResultScreensTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    ScriptedBank scripted;
    QTemporaryDir home;
    // Captured before the constructor body replaces the home, and put back by the destructor.
    QString previousHome = kit::core::Paths::home();
    Window window{QRectF(0, 0, 320, 568)};
    // Not owning: the window holds the stack, so this is valid as long as the window keeps its
    // root controller.
    QMXNavigationController* nav = nullptr;
    // Optional because recording starts only once the window is key. Being declared after the
    // window, it is also destroyed before it.
    std::optional<kit::test::RecordingAlertScope> alerts;
    std::vector<QString> openedPages;

    QRResultScreensTest()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Paths::setHome(home.path());
        // The client is pointed at the scripted bank before any screen exists that could send a
        // request.
        scripted.configureClient();
        scripted.reset();
        auto root = QMXViewController::create<QMXBaseViewController>();
        root->setTitle(QStringLiteral("手机银行"));
        auto stack = std::make_unique<QMXNavigationController>(std::move(root));
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        alerts.emplace();
        advance(1);
    }
    ~QRResultScreensTest() override { kit::core::Paths::setHome(previousHome); }

    testbank::TestBank& bank() { return scripted.bank(); }
    kit::test::RecordingAlertPresenter& shown() { return alerts->alerts(); }

    template <class T>
    T* push(std::unique_ptr<T> screen)
    {
        // The raw pointer is taken before the move. The stack owns the screen from then on, so the
        // pointer must not be dereferenced once the screen has been popped.
        T* raw = screen.get();
        nav->pushViewController(std::move(screen), true);
        // The push is animated, so time has to pass before the layout pass and before the stack
        // settles on the new top screen.
        advance(1);
        window.layoutIfNeededTree();
        return raw;
    }
    QRCreateResultViewController* openOrder(const QVariantMap& page)
    {
        auto screen = QMXViewController::create<QRCreateResultViewController>();
        // The type is derived from the same page object as the data: a page with "effective" gives
        // 10001, one with just "createDate" gives 10002, and one with neither gives 0.
        screen->setResultType(QRCreateResultViewController::resultTypeForPageObject(page));
        screen->setCashDataModel(QRExecCashDO::fromPageObject(page));
        // Replaces real page opening by a record of paths, which the tests compare with the
        // expected follow-on page.
        screen->setPageOpener([this](const QString& path) { openedPages.push_back(path); });
        return push(std::move(screen));
    }
    // The key chosen for the date decides the screen's type, so passing "effective" switches the
    // same pending order from 10002 to 10001.
    static QVariantMap pendingOrder(const char* dateKey = "createDate")
    {
        return {{"content", kCode}, {"amount", "100"}, {"status", 1}, {QString::fromLatin1(dateKey), "2026-12-26"}};
    }
    // Read from disk on each call, so a test can compare the listing before and after a save.
    QStringList albumFiles() const { return QDir(QMXPhotoAlbum::folder()).entryList({"*.png"}, QDir::Files); }
    // The menu's sheet, then one of its buttons.
    void choose(QRCreateResultViewController* screen, const QString& button)
    {
        screen->moreButtonPressed();
        // Fails when no such button is on offer, for example voiding an order that is not pending.
        // The ASSERT leaves only this helper, so the test itself continues.
        ASSERT_TRUE(shown().tap(button));
    }
    // Takes the newest entry of the alert record and gives an empty string when nothing was shown,
    // so a comparison fails cleanly instead of reading back() of an empty list.
    QString lastMessage() { return shown().shown().empty() ? QString() : shown().shown().back().alert.message; }
};

// One row is a page's type and raw status followed by what the screen must show. The status is a
// QVariant because rows pass integers, the numeric string "3" and text that is no number at all.
struct StatusRow {
    const char* name;
    int type;
    QVariant status;
    const char* label;
    int code;
    bool stamp;
    const char* caption;
    const char* date;
};
// Found by GoogleTest through argument lookup, so a failing row is reported by its name instead of
// its raw bytes.
void PrintTo(const StatusRow& r, std::ostream* os) { *os << r.name; }

class StatusTableTest : public QRResultScreensTest, public ::testing::WithParamInterface<StatusRow> {};

TEST_P(StatusTableTest, StatusGivesLabelStampCodeAndMenu)
{
    const StatusRow& row = GetParam();
    QVariantMap page{{"content", kCode}, {"amount", "100"}, {"status", row.status}};
    // A 10001 page carries both dates, because the next condition adds "createDate" as well. The
    // rows expect 2026-12-31, so "effective" must win over "createDate" for both type and date
    // shown.
    if (row.type == QRCreateResultViewController::kTypeValidDate)
        page.insert("effective", "2026-12-31");
    if (row.type != 0)
        page.insert("createDate", "2026-12-26");
    auto* screen = openOrder(page);
    // The type was never passed in: it was worked out from the date keys, so this checks the
    // derivation and not a stored argument.
    EXPECT_EQ(screen->resultType(), row.type);
    EXPECT_EQ(screen->cashUsingStatusLabel()->text(), QString::fromUtf8(row.label));
    EXPECT_EQ(screen->CashStatusType(), row.code);
    // The stamp is an image on the code's model; a null image means no stamp, as for pending and
    // unknown orders.
    EXPECT_EQ(!screen->creatQRmodel()->qrUsingStatus().isNull(), row.stamp);
    EXPECT_EQ(screen->cashCreateLabel()->text(), QString::fromUtf8(row.caption));
    EXPECT_EQ(screen->cashVaildDate()->text(), QString::fromUtf8(row.date));
    EXPECT_EQ(screen->cashAmountLabel()->text(), "100元");
    // Voiding is offered for pending orders alone. An unknown status gets the save entry only, so
    // an order the app cannot interpret cannot be voided from here.
    const QStringList expected = row.code == QRCreateResultViewController::kStatusPending
                                     ? QStringList{"保存至相册", "作废二维码"}
                                     : QStringList{"保存至相册"};
    screen->moreButtonPressed();
    ASSERT_NE(shown().top(), nullptr);
    EXPECT_EQ(shown().top()->alert.otherButtons, expected);
    EXPECT_EQ(shown().top()->alert.cancelButton, "取消");
}

// The same status can mean different things per type: 4 is voided (1029) for 10002 but unknown
// (1024) for 10001. Status "3" as a string must read like the number 3, while 7 and non-numeric
// text fall back to unknown. Without a date even status 1 is unknown, and the date label shows its
// fixed text.
INSTANTIATE_TEST_SUITE_P(
    Rows, StatusTableTest,
    ::testing::Values(
        StatusRow{"valid_pending", 10001, 1, "待收款", 1026, false, "使用期限", "2026-12-31"},
        StatusRow{"valid_collected", 10001, 2, "收款成功", 1027, true, "使用期限", "2026-12-31"},
        StatusRow{"valid_failed", 10001, "3", "收款失败", 1028, true, "使用期限", "2026-12-31"},
        StatusRow{"valid_voided_is_unknown", 10001, 4, "状态未知", 1024, false, "使用期限", "2026-12-31"},
        StatusRow{"created_pending", 10002, 1, "待收款", 1026, false, "生成时间", "2026-12-26"},
        StatusRow{"created_collected", 10002, 2, "收款成功", 1027, true, "生成时间", "2026-12-26"},
        StatusRow{"created_failed", 10002, 3, "收款失败", 1028, true, "生成时间", "2026-12-26"},
        StatusRow{"created_voided", 10002, 4, "已作废", 1029, true, "生成时间", "2026-12-26"},
        StatusRow{"created_expired", 10002, 5, "已过期", 1030, true, "生成时间", "2026-12-26"},
        StatusRow{"created_accepted", 10002, 6, "受理中", 1025, true, "生成时间", "2026-12-26"},
        StatusRow{"created_unlisted", 10002, 7, "状态未知", 1024, false, "生成时间", "2026-12-26"},
        StatusRow{"created_not_a_number", 10002, "一", "状态未知", 1024, false, "生成时间", "2026-12-26"},
        StatusRow{"no_date_is_unknown", 0, 1, "状态未知", 1024, false, "使用期限", "当日有效"}));

TEST_F(QRResultScreensTest, TheOrdersPictureCarriesItsCodeAndTheScreenItsTitle)
{
    auto* screen = openOrder(pendingOrder());
    EXPECT_EQ(screen->title(), "二维码付款");
    ASSERT_FALSE(screen->customQRImage().isNull());
    // The picture on screen must be the generated one pixel for pixel, not a rescaled copy.
    EXPECT_EQ(screen->elecCashImageView()->image().pixels(), screen->customQRImage());
    // Decoding the picture proves that it carries the order's content; comparing images alone
    // would not.
    EXPECT_EQ(ZBarImageDecoder().firstSymbolText(screen->customQRImage()), kCode);
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("qr-cash-order-pending")));
    QVariantMap collected = pendingOrder();
    collected["status"] = 2;
    // Pushed on top of the first screen, so the second capture shows the collected order with its
    // stamp.
    openOrder(collected);
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("qr-cash-order-collected")));
}

TEST_F(QRResultScreensTest, SavingPutsADecodablePngInTheAlbumAndSaysSoAfterwards)
{
    auto* screen = openOrder(pendingOrder());
    choose(screen, "保存至相册");
    const QStringList files = albumFiles();
    ASSERT_EQ(files.size(), 1);
    // The file is loaded back from disk, so the check covers PNG writing as well as the picture in
    // memory.
    const QImage saved(QMXPhotoAlbum::folder() + "/" + files[0]);
    EXPECT_EQ(ZBarImageDecoder().firstSymbolText(saved), kCode);
    EXPECT_EQ(shown().top()->alert.title, "提示");
    EXPECT_EQ(lastMessage(), "保存至相册成功。");
    choose(screen, "保存至相册");
    EXPECT_EQ(albumFiles().size(), 2);  // a second save never overwrites the first
}

TEST_F(QRResultScreensTest, ASaveThatCannotBeWrittenIsReportedAsFailed)
{
    auto* screen = openOrder(pendingOrder());
    // A file where the album folder should be.
    QFile blocker(home.path() + "/PhotoAlbum");
    // Opening for writing creates an empty file under the folder's name, so the album folder
    // cannot be created there and the save has to fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    choose(screen, "保存至相册");
    EXPECT_EQ(lastMessage(), "保存至相册失败。");
}

TEST_F(QRResultScreensTest, VoidingAsksFirstThenSendsTheExactPostAndOpensTheFollowOnPage)
{
    // Both order types go through the same dialogue and request; they differ in the page opened at
    // the end.
    for (const char* dateKey : {"createDate", "effective"}) {
        openedPages.clear();
        // Cleared on each pass, so the count of exactly one request below belongs to this pass
        // alone.
        bank().clearRequests();
        auto* screen = openOrder(pendingOrder(dateKey));
        choose(screen, "作废二维码");
        EXPECT_EQ(shown().top()->alert.title, "温馨提示");
        EXPECT_TRUE(bank().requestsFor(kService).empty()) << "no request before the user confirms";
        ASSERT_TRUE(shown().tap("取消"));
        // Settling after the cancel gives a wrongly sent request the time to arrive before the
        // list is checked.
        EXPECT_TRUE(scripted.settle());
        EXPECT_TRUE(bank().requestsFor(kService).empty());

        choose(screen, "作废二维码");
        ASSERT_TRUE(shown().tap("确定"));
        // The waiting view sits in the root controller's view. It must be there while the request
        // runs and gone once the reply is handled.
        EXPECT_NE(window.rootViewController()->view()->viewWithTag(WaittingView::kTag), nullptr);
        EXPECT_TRUE(scripted.settle());
        EXPECT_EQ(window.rootViewController()->view()->viewWithTag(WaittingView::kTag), nullptr);
        const auto seen = bank().requestsFor(kService);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].path, "/ent_bank/code/TwoDimensionCodeNoSession.do");
        EXPECT_EQ(seen[0].query, "method=deleteCard");
        EXPECT_EQ(seen[0].header("Content-Type"), "application/json;charset=UTF-8");
        // The order's content is the whole body, so the amount, status and date of the page must
        // not be sent.
        EXPECT_EQ(seen[0].body, R"({"content":"QRC20261226000123"})");
        EXPECT_EQ(lastMessage(), "作废二维码成功。");
        // The success message comes first; the follow-on page opens only when the user dismisses
        // it.
        EXPECT_TRUE(openedPages.empty());
        ASSERT_TRUE(shown().tap("确定"));
        // A "createDate" order goes to the list page, an "effective" one back to the form.
        const QString expected = QString::fromLatin1(dateKey) == "createDate"
                                     ? "/page/trans/qrcode/create/managelist.html"
                                     : "/page/trans/qrcode/create/form.html";
        EXPECT_EQ(openedPages, std::vector<QString>{expected}) << dateKey;
        // Both passes void the same code and the bank refuses a second void, so its state must be
        // reset before the next pass.
        scripted.reset();
    }
}

TEST_F(QRResultScreensTest, ARefusedOrUnreadableVoidReplyIsAFailureAndTheScreenStays)
{
    // In order: a refusal with a message, a numeric STATUS, an array, text that is not JSON and an
    // empty body. Note that STATUS as the number 1 counts as a failure too, and that the bank's
    // own MSG is not what the user sees.
    for (const char* body : {R"({"STATUS":"0","MSG":"该二维码已作废"})", R"({"STATUS":1})", "[1]", "not json", ""}) {
        bank().script(kService, Script::replyWith(Reply::json(body)));
        auto* screen = openOrder(pendingOrder());
        choose(screen, "作废二维码");
        ASSERT_TRUE(shown().tap("确定"));
        EXPECT_TRUE(scripted.settle());
        EXPECT_EQ(lastMessage(), "作废二维码失败。") << body;
        EXPECT_EQ(nav->topViewController(), screen);
        // The order stays pending after a failure, so its menu still offers voiding.
        EXPECT_EQ(screen->CashStatusType(), QRCreateResultViewController::kStatusPending);
    }
    EXPECT_TRUE(openedPages.empty());
}

TEST_F(QRResultScreensTest, NetworkFailuresShowTheirOwnTexts)
{
    auto* screen = openOrder(pendingOrder());
    // The connection is dropped without a reply, which must read differently from a reply that
    // refuses the void.
    bank().script(kService, Script::close());
    choose(screen, "作废二维码");
    ASSERT_TRUE(shown().tap("确定"));
    EXPECT_TRUE(scripted.settle());
    EXPECT_EQ(lastMessage(), "无法链接到服务器!");

    bank().script(kService, Script::hang());
    choose(screen, "作废二维码");
    ASSERT_TRUE(shown().tap("确定"));
    // A hanging request never gets a reply, so the test runs until the timeout text appears
    // instead of settling.
    EXPECT_TRUE(ScriptedBank::runUntil([&] { return lastMessage() == "请求超时!"; }));

    // Switched off last, because the two cases before it need a working session.
    kit::net::NetworkSession::shared().setOnline(false);
    choose(screen, "作废二维码");
    ASSERT_TRUE(shown().tap("确定"));
    EXPECT_TRUE(scripted.settle());
    EXPECT_EQ(lastMessage(), "没有可用的网络链接,\n请检查网络链接!");
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(QRResultScreensTest, LeavingWhileAVoidRunsCancelsItWithoutAnAlert)
{
    // The delay keeps the request in flight, so the screen can be left before a reply arrives.
    bank().script(kService, Script::delay(5));
    auto* screen = openOrder(pendingOrder("effective"));
    choose(screen, "作废二维码");
    ASSERT_TRUE(shown().tap("确定"));
    ASSERT_NE(screen->disableEcashHttpRequest(), nullptr);
    // Counted after the confirmation was answered, so any later growth can only come from the void
    // itself.
    const std::size_t before = shown().shown().size();
    screen->backToPrev();  // pops for every type
    advance(1);
    // Only the address is compared; the popped screen may already be gone and is not dereferenced
    // from here on.
    EXPECT_NE(nav->topViewController(), screen);
    // Settling lets a reply that was not cancelled come through, which would show up as an extra
    // alert or an opened page.
    EXPECT_TRUE(scripted.settle());
    EXPECT_EQ(shown().shown().size(), before);
    EXPECT_TRUE(openedPages.empty());
}

TEST_F(QRResultScreensTest, TheBankVoidsAnOrderOnlyOnce)
{
    // There is no reset between the passes: the first voids the code, and the second, on a fresh
    // screen with the same code, meets the bank's memory of it.
    for (const char* expected : {"作废二维码成功。", "作废二维码失败。"}) {
        auto* screen = openOrder(pendingOrder());
        choose(screen, "作废二维码");
        ASSERT_TRUE(shown().tap("确定"));
        EXPECT_TRUE(scripted.settle());
        EXPECT_EQ(lastMessage(), QString::fromUtf8(expected));
    }
}

// --- the account name card ---

QString cardText(const QString& enciphered)
{
    // Space-separated fields: splitting at blanks puts the enciphered text at index 1, which the
    // name-card test relies on, so that text must not contain a space itself.
    return "true " + enciphered + " 请到链接地址下载 https://bank.test/";
}

TEST_F(QRResultScreensTest, TheNameCardShowsTheBareCodeOfTheCardText)
{
    const QString text = cardText("bXlOYW1lK0VuY2lwaGVyZWQ9PQ==");
    auto screen = QMXViewController::create<QRCardResultViewController>();
    screen->setCardName(text);
    screen->setNameCardImage(QRCardResultViewController::createdNameCard(text, std::nullopt));
    auto* card = push(std::move(screen));
    EXPECT_EQ(card->title(), "账户二维码");
    // No card record was set, only the text and picture, so both labels stay empty.
    EXPECT_EQ(card->userNameLabel()->text(), "");
    EXPECT_EQ(card->userAccountNumberLabel()->text(), "");
    const QImage picture = card->nameCardImage();
    EXPECT_EQ(picture.size(), QSize(CreatQRImageModel::kQRImageSize, CreatQRImageModel::kQRImageSize));
    const auto decoded = ZBarImageDecoder().firstSymbolText(picture);
    ASSERT_TRUE(decoded);
    // Index 1 is the part between "true" and the download hint.
    EXPECT_EQ(decoded->split(' ').value(1), "bXlOYW1lK0VuY2lwaGVyZWQ9PQ==");
    // No logo: the picture is the maker's bare code.
    CreatQRImageModel bare;
    bare.creatQRImageByData(text);
    // Both sides are converted to one format, so the comparison is about pixels and not about how
    // each image is stored.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), bare.qrImageDefault().convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("qr-name-card")));

    card->saveToPhotos();
    ASSERT_EQ(albumFiles().size(), 1);
    // The saved file must decode to the full card text, not just to its enciphered part.
    EXPECT_EQ(ZBarImageDecoder().firstSymbolText(QImage(QMXPhotoAlbum::folder() + "/" + albumFiles()[0])), text);
    EXPECT_EQ(shown().top()->alert.title, "温馨提示");
    EXPECT_EQ(lastMessage(), "保存至相册成功。");
}

TEST_F(QRResultScreensTest, TheNameCardsDeleteSendsNoBodyShowsTheMessageAndLeaves)
{
    const QString file = QMXFile::fileDocDir() + "/nameCard.png";
    // The content is no real image; the test only needs a file whose removal can be observed.
    ASSERT_TRUE(QMXFile::fileWriteAtPath(file, "png"));
    auto screen = QMXViewController::create<QRCardResultViewController>();
    QRNameCardDo record;
    record.setUserNameStr("张三");
    record.setAccountNameStr("6222 **** 0123");
    screen->setCardDo(record);
    auto* card = push(std::move(screen));
    EXPECT_EQ(card->userNameLabel()->text(), "张三");

    card->askToDelete();
    ASSERT_TRUE(shown().tap("确定"));
    EXPECT_TRUE(scripted.settle());
    const auto seen = bank().requestsFor(kService);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // Unlike voiding an order, the name card posts to the same service with an empty body.
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(shown().top()->alert.title, "提示");
    EXPECT_EQ(lastMessage(), "账户二维码已删除");
    // The file is already gone while the message is still open; leaving the screen waits for the
    // tap that follows.
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(shown().tap("确定"));
    advance(1);
    EXPECT_NE(nav->topViewController(), card);
}

TEST_F(QRResultScreensTest, ANameCardDeleteThatFailsKeepsTheScreenAndTheFile)
{
    const QString file = QMXFile::fileDocDir() + "/nameCard.png";
    ASSERT_TRUE(QMXFile::fileWriteAtPath(file, "png"));
    // Neither a text nor a record is set, so asking to delete must work on a card that was never
    // filled.
    auto* card = push(QMXViewController::create<QRCardResultViewController>());
    // A readable reply of the wrong shape gives the connection text here, whereas the order screen
    // reports an array as a failed void.
    bank().script(kService, Script::replyWith(Reply::json("[]")));
    card->askToDelete();
    ASSERT_TRUE(shown().tap("确定"));
    EXPECT_TRUE(scripted.settle());
    EXPECT_EQ(lastMessage(), "无法链接到服务器!");
    // The local file may go only after a successful reply; otherwise the card would be lost here
    // while the bank still had it.
    EXPECT_TRUE(QFile::exists(file));

    bank().script(kService, Script::hang());
    card->askToDelete();
    ASSERT_TRUE(shown().tap("确定"));
    EXPECT_TRUE(ScriptedBank::runUntil([&] { return lastMessage() == "请求超时!"; }));
    // Checked after both failures, so neither the bad reply nor the timeout may pop the screen.
    EXPECT_EQ(nav->topViewController(), card);
}

}  // namespace
