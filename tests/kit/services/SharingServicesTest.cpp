// The share sheet over the platform connectors, and the text-message composer
// over the URL opener.
#include "tests/kit/ui/UiFixture.h"

#include "kit/core/UrlOpener.h"
#include "kit/services/MessageComposeViewController.h"
#include "kit/services/ShareSheet.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/test/ShareConnectorScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Window.h"

#include <optional>

namespace {

using kit::services::MessageComposeViewController;
using kit::services::ShareSheet;
using State = ShareSheet::State;

// The sheet lives in the window, and a fake connector is registered for "chat" only. The result
// stays empty until the sheet reports, which lets tests tell silence from an answer.
class ShareSheetTest : public UiTest {
protected:
    kit::ui::Window window{QRectF(0, 0, 320, 568)};
    kit::test::ShareConnectorScope chat{QStringLiteral("chat")};
    std::optional<std::pair<State, QString>> result;
    int customTaps = 0;

    ShareSheet* open()
    {
        // One entry for each way a tap can go: a platform with a connector, an action of its own,
        // and a platform nobody registered.
        std::vector<ShareSheet::Item> items;
        items.push_back({"Chat", {}, "chat", 7, {}});
        items.push_back({"Own", {}, QString(), 0, [this] { ++customTaps; }});
        items.push_back({"Absent", {}, "absent", 0, {}});
        auto sheet = std::make_unique<ShareSheet>(std::move(items),
                                                  kit::services::ShareConnector::Content{"text", "title", "url", "desc"},
                                                  "Cancel");
        sheet->setResultHandler([this](State state, const QString& error) { result.emplace(state, error); });
        // The window side takes over ownership. The returned pointer stays usable after the sheet
        // closes, until the clock next advances and the sheet is removed.
        return ShareSheet::show(std::move(sheet), window);
    }
};

TEST_F(ShareSheetTest, PlatformEntryReportsWhatItsConnectorDid)
{
    struct Row {
        const char* name;
        bool installed, supported, sendAnswer;
        const char* error;
        State state;
        // The connector's own error is passed on when it gave one; a silent refusal is replaced by
        // a general code.
        const char* reported;
        // How many messages reach the connector: none if it is missing or too old, as both are
        // found out before sending, but one for a refused send.
        std::size_t sends;
    };
    const Row rows[] = {
        {"sent", true, true, true, "", State::Success, "", 1},
        {"not installed", false, true, true, "", State::Fail, "ERROR_NOT_INSTALLED", 0},
        {"too old", true, false, true, "", State::Fail, "ERROR_NOT_SUPPORTED", 0},
        {"refused with a reason", true, true, false, "network down", State::Fail, "network down", 1},
        {"refused silently", true, true, false, "", State::Fail, "ERROR_SEND_FAILED", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::test::FakeShareConnector& c = chat.connector();
        // The same connector serves all rows, so messages from the row before have to go first.
        c.sent.clear();
        c.installed = row.installed;
        c.supported = row.supported;
        c.sendAnswer = row.sendAnswer;
        c.error = row.error;
        result.reset();
        open()->tapItem(0);
        ASSERT_TRUE(result);
        EXPECT_EQ(int(result->first), int(row.state));
        EXPECT_EQ(result->second, QString::fromUtf8(row.reported));
        ASSERT_EQ(c.sent.size(), row.sends);
        if (row.sends) {
            EXPECT_EQ(c.sent[0].first.text, "text");
            EXPECT_EQ(c.sent[0].first.url, "url");
            // The number given to the "Chat" entry in open() reaches the connector unchanged.
            EXPECT_EQ(c.sent[0].second, 7);
        }
    }
}

TEST_F(ShareSheetTest, PlatformWithoutConnectorIsNotInstalled)
{
    open()->tapItem(2);
    ASSERT_TRUE(result);
    // An unregistered platform gives the same error as a registered one whose app is not
    // installed, so callers need handle just one case.
    EXPECT_EQ(result->first, State::Fail);
    EXPECT_EQ(result->second, "ERROR_NOT_INSTALLED");
}

TEST_F(ShareSheetTest, CustomEntryRunsItsActionAndReportsNothing)
{
    ShareSheet* sheet = open();
    sheet->tapItem(1);
    EXPECT_EQ(customTaps, 1);
    EXPECT_FALSE(result);
    // The sheet closes itself after the action, though no result is reported.
    EXPECT_TRUE(sheet->isClosed());
}

TEST_F(ShareSheetTest, TapsReachEntriesInOrderAndTheSheetLeavesAfterwards)
{
    open();
    // Entries get their frames during layout, so a touch sent earlier would find nothing to hit.
    window.layoutIfNeededTree();
    kit::test::TouchDriver touch(window);
    // Entries run left to right along the panel's first row.
    const double rowTop = 568 - (10 + ShareSheet::kItemHeight + ShareSheet::kCancelHeight) + 10;
    // One and a half column widths from the left is the middle of the second column, which holds
    // "Own".
    touch.tap(QPointF(320.0 / ShareSheet::kColumns * 1.5, rowTop + 30));
    EXPECT_EQ(customTaps, 1);
    // The sheet is still in place right after the tap and leaves on a later clock turn, so it is
    // not destroyed while its own touch is being handled.
    EXPECT_EQ(window.subviewCount(), 1u);
    advance(0.01);
    EXPECT_EQ(window.subviewCount(), 0u);
}

TEST_F(ShareSheetTest, CancelReportsOnceAndClosedSheetIgnoresTaps)
{
    ShareSheet* sheet = open();
    sheet->cancel();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first, State::Cancel);
    result.reset();
    // The clock has not moved, so the closed sheet still exists and must ignore both calls by
    // itself.
    sheet->tapItem(0);
    sheet->cancel();
    EXPECT_FALSE(result);
    EXPECT_TRUE(chat.connector().sent.empty());
}

class MessageComposerTest : public UiTest {
protected:
    // The opener is shared by the whole process. Clearing it lets the next test start without one,
    // which the first check of canSendText() relies on.
    ~MessageComposerTest() override { kit::core::UrlOpener::setShared(nullptr); }
    // The shared slot owns the opener, so the returned pointer is good only until the next
    // setShared() call.
    kit::test::RecordingUrlOpener* install(bool answer)
    {
        auto opener = std::make_unique<kit::test::RecordingUrlOpener>(answer);
        auto* kept = opener.get();
        kit::core::UrlOpener::setShared(std::move(opener));
        return kept;
    }
    std::vector<MessageComposeViewController::Result> results;
    std::unique_ptr<MessageComposeViewController> make()
    {
        auto composer = std::make_unique<MessageComposeViewController>(
            MessageComposeViewController::Texts{"New", "Cancel", "Send"});
        // The space, ampersand and question mark all need escaping in a URL.
        composer->setBody("Hi & bye?");
        composer->setFinishHandler([this](MessageComposeViewController::Result r) { results.push_back(r); });
        return composer;
    }
};

TEST_F(MessageComposerTest, CannotSendWithoutAnOpenerThatTakesMessages)
{
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    // Having an opener is not enough; it must also agree to take messages.
    install(false);
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    install(true);
    EXPECT_TRUE(MessageComposeViewController::canSendText());
}

TEST_F(MessageComposerTest, SendHandsTheEncodedBodyToTheMessageHandler)
{
    auto* opener = install(true);
    // The composer is a temporary that is gone after this statement, so the result has to be
    // reported before send() returns.
    make()->send();
    // A bare & would end the body and begin another query field, so it travels as %26, the space
    // as %20 and the question mark as %3F.
    EXPECT_EQ(opener->opened, QStringList{"sms:?body=Hi%20%26%20bye%3F"});
    EXPECT_EQ(results, std::vector{MessageComposeViewController::Result::Sent});
}

TEST_F(MessageComposerTest, RefusedHandOverIsAFailedSendAndCancelSendsNothing)
{
    auto* opener = install(false);
    auto composer = make();
    composer->send();
    composer->cancel();
    // The opener records the URL even when it refuses it. The count of 1 is the send; cancel adds
    // nothing.
    EXPECT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(results, (std::vector{MessageComposeViewController::Result::Failed,
                                    MessageComposeViewController::Result::Cancelled}));
}

}  // namespace
