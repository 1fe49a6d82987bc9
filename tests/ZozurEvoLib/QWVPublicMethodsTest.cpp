/*
 * Tests the texts and boxes that QWVPublicMethods serves through static calls. A text is looked up
 * by its Chinese key in the column chosen by the global QWVLanguageSeting, and the show calls put
 * it in a box on the key window. The tests get no handle from those calls, so they look for boxes
 * among the window's views. What is up outlives a single test, which is why the fixture hides
 * everything at the end. The last group drives the sign box's switch through the QWVSignUi hooks,
 * partly from a worker thread.
 */
#include "tests/kit/ui/UiFixture.h"

#include "ZozurEvoLib/MyAlertView.h"
#include "ZozurEvoLib/QWVPublicMethods.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "kit/core/Paths.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <thread>

using namespace kit::ui;

namespace {

// Sets the global language for one scope. The destructor clears the setting instead of restoring
// an earlier value, so these scopes must not be nested, and a copy is forbidden because it would
// clear the setting too early.
class Language {
public:
    explicit Language(const char* l) { QWVLanguageSeting = QString::fromUtf8(l); }
    ~Language() { QWVLanguageSeting.clear(); }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
};

struct TextRow {
    const char* language;
    const char* key;
    const char* text;
};

class MessageTableTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(MessageTableTest, TheLanguageChoosesTheColumn)
{
    Language lang(GetParam().language);
    EXPECT_EQ(QWVPublicMethods::getDictValueForKey(QString::fromUtf8(GetParam().key)), QString::fromUtf8(GetParam().text));
}

// 正在签名 is looked up in several languages, so a wrong column fails as surely as a wrong row. The
// texts are compared exactly as the table spells them, including a zh-Hant entry written in
// simplified characters, 请插入音频盾.
INSTANTIATE_TEST_SUITE_P(Rows, MessageTableTest,
                         ::testing::Values(TextRow{"", "正在签名", "Signing, Please wait..."},
                                           TextRow{"zh-Hans", "正在签名", "正在签名,请稍候..."},
                                           TextRow{"zh-Hant", "正在签名", "正在簽名,請稍候..."},
                                           TextRow{"en", "用户提示", "Message"},
                                           TextRow{"zh-Hant", "请插入", "请插入音频盾"},
                                           TextRow{"zh-Hans", "正在修改口令", "正在修改口令，请稍候..."},
                                           TextRow{"zh-Hant", "电量不足", "音頻盾電量不足，請充電"},
                                           TextRow{"", "没有这一行", ""}));

TEST(PinRetryMessageTest, FormatsFollowTheLanguage)
{
    EXPECT_EQ(QWVPublicMethods::changePINRetryMessage(2),
              QStringLiteral("Change PIN failed, you have 2 times opportunities to try again"));
    {
        Language lang("zh-Hant");
        EXPECT_EQ(QWVPublicMethods::changePINRetryMessage(2), QStringLiteral("修改口令失敗，還有2次機會重識"));
        // The same wording is expected further down for the verify box, where no language is set,
        // so this text does not change between those two cases.
        EXPECT_EQ(QWVPublicMethods::verifyPINRetryMessage(3), QStringLiteral("还有3次机会重试,请确认"));
    }
    // The block above has to end first: its Language clears the setting on the way out and would
    // otherwise wipe this one.
    Language lang("zh-Hans");
    EXPECT_EQ(QWVPublicMethods::changePINRetryMessage(5), QStringLiteral("修改口令失败，还有5次机会重试"));
}

class QWVPublicMethodsTest : public UiTest {
protected:
    QWVPublicMethodsTest()
    {
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
    }
    ~QWVPublicMethodsTest() override
    {
        // Calls each hide function whether or not its box is up, so they all have to accept having
        // nothing to hide. This runs in the destructor's body, while window_ still exists, because
        // members are destroyed only afterwards.
        for (auto hide : {&QWVPublicMethods::hideMsg, &QWVPublicMethods::hideErrAlert, &QWVPublicMethods::hideChangePINMsg,
                          &QWVPublicMethods::hideVerifyPINMsg, &QWVPublicMethods::hideInprogress,
                          &QWVPublicMethods::dismissSignWaitUI, &QWVPublicMethods::hideInprogressSign})
            hide();
        QWVSignUi::setHooks({});
    }
    // The boxes on the window, top last.
    std::vector<MyAlertView*> boxes() const
    {
        // Looks only at the window's direct subviews. The sign wait box sits one level deeper,
        // inside the first subview, and does not appear here.
        std::vector<MyAlertView*> out;
        for (View* v : window_.subviews())
            if (auto* b = dynamic_cast<MyAlertView*>(v))
                out.push_back(b);
        return out;
    }
    Window window_;
};

TEST_F(QWVPublicMethodsTest, AMessageBoxUpKeepsItsFirstMessageAndTakesTheNewDelegate)
{
    MyAlertViewDelegate first;
    MyAlertViewDelegate second;
    QWVPublicMethods::showMsg(QStringLiteral("口令锁死"), &first);
    // The second call finds a box already up. It adds none and leaves the text alone, but button
    // presses now go to the new delegate.
    QWVPublicMethods::showMsg(QStringLiteral("成功"), &second);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->messageLabel()->text(), QStringLiteral("The password has locked"));
    EXPECT_EQ(boxes()[0]->titleLabel()->text(), QStringLiteral("Message"));
    EXPECT_EQ(static_cast<Button*>(boxes()[0]->viewWithTag(MyAlertView::kMessageButtonTag))->currentTitle(),
              QStringLiteral("OK"));
    EXPECT_EQ(boxes()[0]->delegate(), &second);
    QWVPublicMethods::hideMsg();
    EXPECT_TRUE(boxes().empty());
    QWVPublicMethods::hideMsg();  // nothing up: nothing happens
}

TEST_F(QWVPublicMethodsTest, TheErrorBoxShowsItsTextAsGiven)
{
    // 用户提示 is also a key in the message table, where English gives Message. Seeing it unchanged
    // proves that the error box skips the lookup.
    QWVPublicMethods::showErrCode(QStringLiteral("用户提示"), nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->messageLabel()->text(), QStringLiteral("用户提示"));
}

TEST_F(QWVPublicMethodsTest, TheChangePinBoxFillsInTheTries)
{
    QWVPublicMethods::showChangePINMsg(2, nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->messageLabel()->text(),
              QStringLiteral("Change PIN failed, you have 2 times opportunities to try again"));
}

TEST_F(QWVPublicMethodsTest, TheVerifyPinBoxIsAProgressBoxShownOnce)
{
    QWVPublicMethods::showVerifyPINMsg(3);
    // Ignored while the first box is up, so the text still speaks of 3 tries and not 1.
    QWVPublicMethods::showVerifyPINMsg(1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->messageLabel()->text(), QStringLiteral("还有3次机会重试,请确认"));
    // The view behind the box, which tells the progress form apart here.
    EXPECT_NE(boxes()[0]->myView(), nullptr);
}

TEST_F(QWVPublicMethodsTest, TheProgressBoxIsNotShownTwice)
{
    QWVPublicMethods::showInprogress(QStringLiteral("正在修改口令"));
    QWVPublicMethods::showInprogress(QStringLiteral("正在签名"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->messageLabel()->text(), QStringLiteral("Change PIN, Please wait..."));
    QWVPublicMethods::hideInprogress();
    EXPECT_TRUE(boxes().empty());
}

TEST_F(QWVPublicMethodsTest, TheSignWaitBoxReplacesTheWaitAlert)
{
    // This form with a second argument raises an alert on the window instead of a MyAlertView, and
    // shows its text as given. It has no buttons, so the user cannot close it; the sign wait box
    // takes it down.
    QWVPublicMethods::showInprogress(QStringLiteral("正在签名,请稍候..."), nullptr);
    ASSERT_EQ(window_.alerts().size(), 1u);
    EXPECT_EQ(window_.topAlert()->request().message, QStringLiteral("正在签名,请稍候..."));
    EXPECT_TRUE(window_.topAlert()->buttonTitles().isEmpty());

    QWVPublicMethods::showSignWaitUI();
    EXPECT_TRUE(window_.alerts().empty());
    // The sign wait box is added to the window's first subview and not to the window, so it is
    // searched for as the last child there.
    View* host = window_.subviewAt(0);
    ASSERT_NE(host, nullptr);
    ASSERT_GE(host->subviewCount(), 1u);
    auto* box = dynamic_cast<MyAlertView*>(host->subviewAt(host->subviewCount() - 1));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->titleLabel()->text().isEmpty());
    EXPECT_TRUE(box->messageLabel()->text().contains(QStringLiteral("如确认请按“OK”键")));
    QWVPublicMethods::dismissSignWaitUI();
    EXPECT_EQ(QWVSignSwitch.get(), nullptr);  // the box and its switch are gone
}

TEST_F(QWVPublicMethodsTest, TheSwitchIsRestoredAndEnabledThroughTheCardCommandsHooks)
{
    // Connects the QWVSignUi calls to the switch; it has to come before the worker uses them.
    QWVPublicMethods::installSignUi();
    QWVPublicMethods::showSignWaitUI();
    Switch* sw = QWVSignSwitch.get();
    ASSERT_NE(sw, nullptr);
    // Disabled by hand, so that the wait below has a change to look for.
    sw->setEnabled(false);
    // From a worker thread, as the key-press wait calls them.
    std::thread worker([] {
        QWVSignUi::restoreSignSwitch(true);
        QWVSignUi::signSwitchEnable();
    });
    // The switch is changed by work queued on the main run loop, so this thread must run the loop
    // while it waits. Enabling is the worker's second request, so once it shows, the restore
    // before it has been carried out as well.
    while (!sw->isEnabled())
        kit::core::RunLoop::main().runDue();
    worker.join();
    EXPECT_TRUE(sw->isOn());
    QWVSignUi::restoreSignSwitch(false);  // on the main thread: at once
    EXPECT_FALSE(sw->isOn());
}

TEST_F(QWVPublicMethodsTest, TheCurrentControllerIsTheFirstSubviewsController)
{
    EXPECT_EQ(QWVPublicMethods::getCurrentVC(), window_.rootViewController());
}

TEST(QWVPublicMethodsPlaceTest, TheCachesLiveInDocuments)
{
    EXPECT_EQ(QString::fromStdString(QWVPublicMethods::dataFilePath()), kit::core::Paths::documents());
}

}  // namespace
