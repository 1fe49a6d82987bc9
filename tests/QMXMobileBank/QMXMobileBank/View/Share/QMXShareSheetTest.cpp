// The product's share sheet: its five entries, the share texts' own store,
// the outcome alerts, WeChat Moments and SMS.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/View/Share/QMXShareSheet.h"
#include "QMXMobileBank/Share/Util/QMXShareTexts.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/services/MessageComposeViewController.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/ShareConnectorScope.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

#include <optional>

namespace {

using kit::services::MessageComposeViewController;
using kit::services::ShareSheet;
using State = ShareSheet::State;

// Opens the share sheet over a plain screen, taps an entry by its index and reads what came of it:
// an alert, content handed to a connector, or a message composer. QMXShareSheet::shareFunction()
// puts the sheet into the screen's view, where sheet() finds it again. Alerts, connectors and the
// URL opener are replaced by recording ones, so the test decides how a tap ends. The home path and
// the user defaults are global, so the fixture swaps them for a temporary home and puts the path
// back at the end.
class QMXShareSheetTest : public UiTest {
protected:
    QTemporaryDir home;
    // Read while the members are built, before the constructor body changes the home.
    QString previousHome = kit::core::Paths::home();
    kit::test::SettingsScope settings;
    // Optional so that the constructor can prepare text metrics, home and defaults before the
    // window exists, and the destructor can end it at a chosen point.
    std::optional<kit::ui::Window> window;
    kit::ui::ViewController* screen = nullptr;
    // After the window, which installs its own presenter.
    std::optional<kit::test::RecordingAlertScope> alertScope;

    QMXShareSheetTest()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Paths::setHome(home.path());
        // Comes after the change of home, so that the fresh defaults belong to the temporary
        // directory.
        kit::core::UserDefaults::resetStandard();
        window.emplace(QRectF(0, 0, 320, 568));
        auto root = std::make_unique<kit::ui::ViewController>();
        screen = root.get();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        alertScope.emplace();
    }
    ~QMXShareSheetTest() override
    {
        // Undone in reverse: the recording presenter goes before the window whose presenter it
        // replaced, and the home path comes back last.
        alertScope.reset();
        window.reset();
        kit::core::UrlOpener::setShared(nullptr);
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }
    ShareSheet* sheet() const
    {
        kit::ui::View* root = screen->view();
        // Searches from the newest subview down, passing over sheets that are closed but still in
        // the view. The test compares before it decrements, so the unsigned index ends at 0
        // without wrapping: with one subview, i starts at 1 and the body sees 0.
        for (std::size_t i = root->subviewCount(); i-- > 0;)
            if (auto* found = dynamic_cast<ShareSheet*>(root->subviewAt(i)); found && !found->isClosed())
                return found;
        return nullptr;
    }
    ShareSheet* open(QMXShareSheet::Completion completion = {})
    {
        // ASSERT_TRUE works in void functions alone, so a failure here is noted and the function
        // goes on. The result is then null if no sheet is open.
        EXPECT_TRUE(QMXShareSheet::shareFunction(QStringLiteral("快来试试 \"手机银行\""), *screen, std::move(completion)));
        return sheet();
    }
    std::pair<QString, QString> lastAlert()
    {
        const auto* top = alertScope->alerts().top();
        // With no alert showing, the pair holds two null strings, which differ from any expected
        // title.
        return top ? std::pair{top->alert.title, top->alert.message} : std::pair<QString, QString>{};
    }
    std::size_t alertCount() { return alertScope->alerts().shown().size(); }
};

TEST_F(QMXShareSheetTest, ShareTextsLiveInTheirOwnStore)
{
    // This value lies next to the share texts in the defaults, not among them. Asking for a share
    // text of the same name must not reach it.
    kit::core::UserDefaults::standard().set("KEY_SERIAL_NO", "secret");
    QMXShareTexts::setText("T01", "share me");
    QMXShareTexts::setText("", "ignored");
    EXPECT_EQ(QMXShareTexts::text("T01"), "share me");
    EXPECT_EQ(QMXShareTexts::text("KEY_SERIAL_NO"), "");
    EXPECT_EQ(QMXShareTexts::text("missing"), "");
    // Replaces the whole dictionary with one whose value is a number, and below with something
    // that is no dictionary. Both read as an empty string.
    kit::core::UserDefaults::standard().set(QMXShareTexts::kDefaultsKey, QVariantMap{{"N", 5}});
    EXPECT_EQ(QMXShareTexts::text("N"), "");
    kit::core::UserDefaults::standard().set(QMXShareTexts::kDefaultsKey, "not a dictionary");
    EXPECT_EQ(QMXShareTexts::text("T01"), "");
}

TEST_F(QMXShareSheetTest, EmptyTextOpensNothing)
{
    EXPECT_FALSE(QMXShareSheet::shareFunction(QString(), *screen));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(QMXShareSheetTest, FiveEntriesInOrderWithTheShareContent)
{
    // Set before open(), so that the sheet's content can pick it up as its address.
    kit::core::Settings::shared().set("share.portalUrl", "https://portal.example/");
    ShareSheet* shown = open();
    ASSERT_NE(shown, nullptr);
    QStringList titles, platforms;
    for (const ShareSheet::Item& item : shown->items()) {
        titles << item.title;
        platforms << item.platform;
        EXPECT_FALSE(item.image.isNull()) << item.title.toStdString();
    }
    EXPECT_EQ(titles, (QStringList{"微信好友", "微信朋友圈", "QQ", "QQ空间", "短信"}));
    // Moments and SMS have no platform name: tapping them leads to the product's own checks and
    // alerts, which the later tests follow.
    EXPECT_EQ(platforms, (QStringList{"wechat", "", "qq", "qzone", ""}));
    EXPECT_EQ(shown->content().text, "快来试试 \"手机银行\"");
    EXPECT_EQ(shown->content().description, shown->content().text);
    EXPECT_EQ(shown->content().title, "青岫银行个人手机银行");
    EXPECT_EQ(shown->content().url, "https://portal.example/");
    // The layout has to be settled before the picture is written.
    window->layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("share-sheet")));
}

TEST_F(QMXShareSheetTest, PlatformOutcomesAreToldByAlerts)
{
    struct Row {
        const char* name;
        bool installed, sendAnswer;
        const char* error;
        State state;
        const char* message;  // nullptr: no alert
    };
    // A reason in plain words is shown to the user as it stands, while the kit's error code raises
    // no alert. In the last row sending would succeed, but the missing app fails the share first.
    const Row rows[] = {
        {"shared", true, true, "", State::Success, "分享成功"},
        {"failed with a reason", true, false, "网络异常", State::Fail, "网络异常"},
        {"failed with a kit error", true, false, "ERROR_SEND_FAILED", State::Fail, nullptr},
        {"not installed", false, true, "", State::Fail, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::test::ShareConnectorScope qq("qq");
        qq.connector().installed = row.installed;
        qq.connector().sendAnswer = row.sendAnswer;
        qq.connector().error = row.error;
        alertScope->alerts().clear();
        // Empty until the completion runs, so a callback that never came can't pass for a state.
        // It is read right after the tap, which means the completion runs inside tapItem().
        std::optional<State> told;
        open([&told](State state, const QString&) { told = state; })->tapItem(2);
        EXPECT_EQ(told, row.state);
        if (row.message) {
            EXPECT_EQ(lastAlert(), (std::pair<QString, QString>{"温馨提示", row.message}));
        } else {
            EXPECT_EQ(alertCount(), 0u);
        }
    }
    alertScope->alerts().clear();
    // Closing the sheet without a choice is not an outcome to report.
    open()->cancel();
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(QMXShareSheetTest, MomentsEntryChecksWeChatThenSendsTheTextToTheTimeline)
{
    open()->tapItem(1);  // no WeChat on this desktop
    EXPECT_EQ(lastAlert(), (std::pair<QString, QString>{"您尚未安装微信客户端!", ""}));
    EXPECT_EQ(alertScope->alerts().top()->alert.buttonTitles(), QStringList{"确定"});

    kit::test::ShareConnectorScope weChat("wechat");
    // The checks run in order: installed, then recent enough, then the send itself. The connector
    // is changed one step at a time, so each tap gets one check further than the last.
    weChat.connector().supported = false;
    open()->tapItem(1);
    EXPECT_EQ(lastAlert().first, "您当前安装微信客户端版本过低!");

    weChat.connector().supported = true;
    weChat.connector().sendAnswer = false;
    open()->tapItem(1);
    EXPECT_EQ(lastAlert().first, "发送失败，请重新发送!");

    weChat.connector().sendAnswer = true;
    alertScope->alerts().clear();
    open()->tapItem(1);
    EXPECT_EQ(alertCount(), 0u);
    // The tap on the unsupported version stopped before sending, so it is not among these.
    ASSERT_EQ(weChat.connector().sent.size(), 2u);  // the refused one and this one
    EXPECT_EQ(weChat.connector().sent.back().first.text, "快来试试 \"手机银行\"");
    // Moments gets the text alone, without the portal address.
    EXPECT_EQ(weChat.connector().sent.back().first.url, "");
    EXPECT_EQ(weChat.connector().sent.back().second, QMXShareSheet::kWeChatTimelineScene);
}

TEST_F(QMXShareSheetTest, SmsOnADeviceThatCannotSendTexts)
{
    open()->tapItem(4);
    EXPECT_EQ(lastAlert(), (std::pair<QString, QString>{"温馨提示", "设备不支持短信功能"}));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(QMXShareSheetTest, SmsComposerCarriesTheTextAndClosesSilentlyWhateverTheOutcome)
{
    // With an opener that answers true, the entry refused in the test above now brings up the
    // composer. The raw pointer is kept because setShared() takes the ownership.
    auto opener = std::make_unique<kit::test::RecordingUrlOpener>(true);
    auto* urls = opener.get();
    kit::core::UrlOpener::setShared(std::move(opener));
    for (bool send : {false, true}) {
        SCOPED_TRACE(send ? "sent" : "cancelled");
        open()->tapItem(4);
        // Gives the composer time to be presented, and the same wait below lets it go away before
        // the next round opens a sheet.
        advance(1);
        auto* composer = dynamic_cast<MessageComposeViewController*>(screen->presentedViewController());
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->body(), "快来试试 \"手机银行\"");
        if (!send) {
            window->layoutIfNeededTree();
            EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("share-sms-composer")));
        }
        if (send)
            composer->send();
        else
            composer->cancel();
        advance(1);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
    // Two rounds but one opened address: sending goes through the opener, cancelling doesn't.
    EXPECT_EQ(urls->opened.size(), 1);
    EXPECT_EQ(alertCount(), 0u);
}

}  // namespace
