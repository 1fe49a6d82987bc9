// The login panel's secure keyboard for its password field: the masked text
// in the field, the server's time asked for once, the record taken on
// confirm (read by the bank's keyboard reader with that time inside), and
// the keyboard closed by the side bar hiding or the system keyboard.
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginViewController.h"

#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Login/LoginPanelFixture.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/GetServerTimer.h"
#include "kembleKeyBoard/KembleMemory.h"
#include "kembleKeyBoard/KembleView.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "kembleKeyBoard/keyboardencrypt.h"
#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kit/core/NotificationCenter.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/KeyboardNotice.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "tests/kembleKeyBoard/KeyboardKeys.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"
#include "tools/testbank/server/ServerTimeServices.h"

#include <optional>

#include <gtest/gtest.h>

using keyboard_test::keyTagged;
using testbank::ServerTimeServices;

namespace {

// Tags that keyTagged() finds the keys by. After 246 is typed, a tap on 52 leaves two asterisks
// and a tap on 54 takes the record.
constexpr long kDelete = 52;
constexpr long kConfirm = 54;
// Year, month, day, hour, minute and second without separators. The first test expects the same
// moment back from the record as KRQ_pack_time(2026, 12, 26, 22, 45, 10), so a change here needs
// that line changed too.
const std::string kTime = "20261226224510";

class LoginKeyboardTest : public LoginPanelFixture {
protected:
    kit::test::DeviceProfileScope profile_;
    // Optional because the driver is built on the window, which does not exist until build() has
    // run.
    std::optional<kit::test::TouchDriver> touch_;
    std::unique_ptr<testbank::KeyboardRecordReader> reader_;

    void SetUp() override
    {
        LoginPanelFixture::SetUp();
        // The time service has to answer before any test calls open(), since opening the keyboard
        // is what sends the request.
        ServerTimeServices::install(bank_.bank(), ServerTimeServices::Mode::Good, kTime);
        // The keyboard's key 0 and the reader come from one key pair, so the reader can open the
        // records the keyboard makes.
        keyboard_test::installKey(0, keyboard_test::key512());
        reader_ = testbank::KeyboardRecordReader::fromPrivateKeyPem(keyboard_test::key512().privatePem);
        ASSERT_TRUE(reader_);
        build();
        touch_.emplace(*window_);
    }
    void TearDown() override
    {
        // The driver refers to *window_, so it goes before the base class empties that window. The
        // two calls after the base work on static state that outlives the fixture and would
        // otherwise carry over into the next test.
        touch_.reset();
        LoginPanelFixture::TearDown();
        keyboardencrypt::cancel();
        KembleMemory::reset();
    }

    QString timeAtOpen_;

    // Opens the keyboard through the panel and returns its view, or null when none came up. The
    // time string is copied before the clock moves, which lets a test see what the view held
    // before the server answered. The clock then runs through the opening animation so that taps
    // find the keys in their final place.
    KembleView* open()
    {
        panel_->creatKembleKeyBoard();
        EXPECT_TRUE(panel_->showKeyboard());
        if (!panel_->showKeyboard())
            return nullptr;
        timeAtOpen_ = panel_->showKeyboard()->myKeyboardView()->timeStr();
        clock_.advance(kembleKeyBoard::kAnimationDuration);
        return panel_->showKeyboard()->myKeyboardView();
    }
    // Waits until a time request exists and has stopped loading. This says nothing about success:
    // a refused request ends the wait as well.
    bool timeArrived()
    {
        return qmxtest::ScriptedBank::runUntil([] {
            const QMXHTTPRequest* r = GetServerTimer::shareServerTime().getServerTimeRequest();
            return r && !r->isLoading();
        }, 60);
    }
    // A failed ASSERT leaves this helper and not the calling test, which goes on with its own
    // checks.
    void tap(kit::ui::View* key)
    {
        ASSERT_TRUE(key);
        touch_->tap(*key);
    }
    void type(KembleView* view, const QString& text) { keyboard_test::typeByTouch(*touch_, view, text); }
};

TEST_F(LoginKeyboardTest, TheKeyboardMasksIntoThePasswordFieldAndTheRecordCarriesTheServersTime)
{
    KembleView* view = open();
    ASSERT_TRUE(view);
    const kembleKeyBoard& k = *panel_->showKeyboard();
    EXPECT_EQ(k.keyboardtyp(), 0);
    EXPECT_EQ(k.showStyal(), 1);
    EXPECT_EQ(view->maxLength(), 14);
    EXPECT_EQ(view->minLength(), 1);
    EXPECT_TRUE(k.randomLetter() && k.randomNumber() && k.randomSpecial());
    EXPECT_FALSE(k.encrypt() || k.needHighlighted());
    EXPECT_EQ(view->superview(), WaittingView::rootView());
    EXPECT_EQ(timeAtOpen_, QString::fromLatin1(GetServerTimer::kPlaceholder));
    ASSERT_TRUE(timeArrived());
    EXPECT_EQ(view->timeStr(), QString::fromStdString(kTime));

    // Typing 246 and deleting once leaves 24, and that is what the record must hold. The asterisks
    // in the field prove the count of characters, the reader proves which ones they were.
    type(view, "246");
    EXPECT_EQ(panel_->txtPassword()->text(), QStringLiteral("***"));
    tap(keyTagged(view, kDelete));
    EXPECT_EQ(panel_->txtPassword()->text(), QStringLiteral("**"));
    tap(keyTagged(view, kConfirm));
    const QString record = panel_->model().passStr();
    ASSERT_FALSE(record.isEmpty());
    testbank::KeyboardReadError error = testbank::KeyboardReadError::None;
    const auto contents = reader_->read(record.toLatin1(), &error);
    ASSERT_TRUE(contents) << testbank::toString(error).toStdString();
    EXPECT_EQ(contents->typed, QByteArray("24"));
    EXPECT_EQ(contents->timeStamp, KRQ_pack_time(2026, 12, 26, 22, 45, 10));
    // Taken: the keyboard is dropped, a new one may open.
    clock_.advance(0.05);
    EXPECT_FALSE(panel_->showKeyboard());
    EXPECT_EQ(bank_.bank().requestsFor(ServerTimeServices::service).size(), 1u);
}

TEST_F(LoginKeyboardTest, OneKeyboardAtATimeAndOneTimeRequestForIt)
{
    open();
    KembleView* first = panel_->showKeyboard()->myKeyboardView();
    // A second call while a keyboard is open keeps the same view and sends no further time
    // request.
    panel_->creatKembleKeyBoard();
    EXPECT_EQ(panel_->showKeyboard()->myKeyboardView(), first);
    ASSERT_TRUE(timeArrived());
    EXPECT_EQ(bank_.bank().requestsFor(ServerTimeServices::service).size(), 1u);
}

TEST_F(LoginKeyboardTest, WithoutTheServersTimeNoRecordIsTaken)
{
    // Replaces the good answer installed by SetUp(). It has to happen before open(), which sends
    // the request.
    ServerTimeServices::install(bank_.bank(), ServerTimeServices::Mode::Refused, kTime);
    KembleView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(timeArrived());
    ASSERT_TRUE(alerts().top());
    EXPECT_EQ(alerts().top()->alert.message, QString::fromUtf8(ServerTimeServices::refusal));
    // The refusal is dismissed first, so the alert found after confirm can be told from it.
    ASSERT_TRUE(alerts().tap(0));
    const QString before = panel_->model().passStr();
    type(view, "13");
    tap(keyTagged(view, kConfirm));
    ASSERT_TRUE(alerts().top());
    EXPECT_EQ(alerts().top()->alert.message, QStringLiteral("服务器异常"));
    EXPECT_EQ(panel_->model().passStr(), before);
    // The refused confirm also empties the field, so the two asterisks of 13 do not stay behind
    // without a record.
    EXPECT_EQ(panel_->txtPassword()->text(), QString());
}

TEST_F(LoginKeyboardTest, TheSideBarHidingConfirmsAndTheSystemKeyboardOnlyCloses)
{
    KembleView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(timeArrived());
    type(view, "8");
    // Closing by the side bar counts as a confirm: the typed 8 is in the model as soon as the post
    // returns, with no clock step between.
    kit::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(DrovaneController::kDidHideNotification));
    EXPECT_FALSE(panel_->showKeyboard());
    EXPECT_EQ(reader_->read(panel_->model().passStr().toLatin1())->typed, QByteArray("8"));

    const QString taken = panel_->model().passStr();
    view = open();
    ASSERT_TRUE(view);
    // The wait looks at this view's own time, because the request that timeArrived() checks could
    // still be the finished one of the first keyboard.
    ASSERT_TRUE(qmxtest::ScriptedBank::runUntil([&] { return view->timeStr() == QString::fromStdString(kTime); }, 60));
    type(view, "5");
    kit::ui::KeyboardNotice::postWillShow();
    EXPECT_FALSE(panel_->showKeyboard());
    // The 5 is dropped and the record of the 8 stays as it was.
    EXPECT_EQ(panel_->model().passStr(), taken);
}

}  // namespace
