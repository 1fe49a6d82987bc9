// Keys typed by touch on the keyboards that page commands 12 and 13 open on
// the bank web screen: the exact key, delete and confirm calls the page gets
// from the amount, password and numeric pads, and the password record the
// bank's reader decodes, with the server's time inside.
#include "tests/kit/ui/UiFixture.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Base/BankScreenStage.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/GetServerTimer.h"
#include "kembleKeyBoard/KembleMemory.h"
#include "kembleKeyBoard/KembleView.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "kembleKeyBoard/keyboardencrypt.h"
#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "tests/kembleKeyBoard/KeyboardKeys.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"
#include "tools/testbank/server/ServerTimeServices.h"
#include "kit/core/Settings.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/RecordingAlertPresenter.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"


#include <optional>

using keyboard_test::keyTagged;

namespace {

// Year to second without separators: 26 December 2026, 20:30:15. The password test expects this
// same moment inside the record.
const std::string kTime = "20261226203015";
// Tags by which keyTagged finds the delete and confirm keys of a pad.
constexpr long kDelete = 52;
constexpr long kConfirm = 54;

// Runs a real bank screen against a scripted bank and a fake page. Touches go in at the keyboard,
// and the calls the page would receive come out in calls_.
class BankKeyboardTypingTest : public UiTest {
protected:
    kit::test::SettingsScope settings_;
    qmxtest::ScriptedBank scripted_;
    BankScreenStage stage_;
    // Filled in SetUp, once the stage's window is shown.
    std::optional<kit::test::TouchDriver> touch_;
    std::unique_ptr<testbank::KeyboardRecordReader> reader_;
    // Refers into stage_, so it must be declared after it: members are initialised in the order of
    // declaration.
    QHash<QString, QString>& answers_ = stage_.page().results;
    std::vector<QString> calls_;  // the page calls of the callback "typed", in order
    // Owned by the navigation stack and gone after stage_.close().
    QMXBankWebViewController* screen_ = nullptr;

    void SetUp() override
    {
        kit::host::QtTextMetrics::install();
        scripted_.configureClient();
        scripted_.reset();
        testbank::ServerTimeServices::install(scripted_.bank(), testbank::ServerTimeServices::Mode::Good, kTime);
        // The keyboard encrypts with this key, and the reader below holds the private half of the
        // same pair. With different keys no record could be read.
        keyboard_test::installKey(0, keyboard_test::key512());
        reader_ = testbank::KeyboardRecordReader::fromPrivateKeyPem(keyboard_test::key512().privatePem);
        ASSERT_TRUE(reader_);
        // Keeps only the calls of the callback that the tests name in their requests. Other
        // scripts the screen runs would upset the exact comparisons.
        stage_.page().given = [this](const QString& script) {
            if (script.startsWith(QLatin1String("typed(")))
                calls_.push_back(script);
        };
        stage_.show();
        touch_.emplace(stage_.window());
        screen_ = stage_.push(QMXBankWebViewController::screenForPage(QStringLiteral("page/a.html")), false);
        advance(1);
    }
    // The screen goes first, then the keyboard and bank state that is shared by the whole process
    // and would otherwise leak into the next test.
    void TearDown() override
    {
        stage_.close();
        keyboardencrypt::cancel();
        KembleMemory::reset();
        QMXMBankGlobal::sharedData().reset();
    }

    void raise(const QString& code, const QString& name)
    {
        stage_.page().raise(code, name);
        advance(0.15);
    }
    // Command 12 with the request the page computes, or command 13 with its text.
    KembleView* open(const QString& code, const QString& request)
    {
        // For command 12 the page hands over a script, and its answer is the request. The answer
        // must be in place before the command is raised.
        if (code == QLatin1String("12"))
            answers_.insert(QStringLiteral("field()"), request);
        raise(code, code == QLatin1String("12") ? QStringLiteral("field()") : request);
        // Which pad opens depends on the request, so the one that exists is taken.
        kembleKeyBoard* keyboard = screen_->showKeyboardPassword() ? screen_->showKeyboardPassword()
                                   : screen_->showKeyboardFinance() ? screen_->showKeyboardFinance()
                                                                    : screen_->showKeyboardNumber();
        EXPECT_TRUE(keyboard);
        if (!keyboard)
            return nullptr;
        // The pad slides in. Touches before the end of that time would not meet the keys.
        advance(kembleKeyBoard::kAnimationDuration);
        return keyboard->myKeyboardView();
    }
    // The page runs its calls on later turns.
    void tap(kit::ui::View* key)
    {
        ASSERT_TRUE(key);
        touch_->tap(*key);
        advance(0.05);
    }
    void type(KembleView* view, const QString& text)
    {
        keyboard_test::typeByTouch(*touch_, view, text, [this] { advance(0.05); });
    }
    // Builds the expected text with the screen's own function, so the tests compare the values and
    // their order and do not repeat the quoting.
    static QString call(const QStringList& values) { return QMXBaseWebViewController::callbackCall("typed", values); }
    static std::vector<QString> calls(const std::vector<QStringList>& values)
    {
        std::vector<QString> out;
        for (const QStringList& v : values)
            out.push_back(call(v));
        return out;
    }
    kit::test::RecordingAlertPresenter& shown() { return stage_.alerts(); }
    // Runs the bank until the server's time has been loaded, and gives false if that does not
    // happen within the limit.
    bool timeArrived() { return qmxtest::ScriptedBank::runUntil([&] { return !screen_->isServerTimeLoading(); }, 60); }
};

// Each key reports the whole text so far, not the single character. Delete turns 12.5 into "12.",
// and confirm completes that to 12.00.
TEST_F(BankKeyboardTypingTest, TheAmountPadReportsEveryKeyDeleteAndTheCompletedAmount)
{
    KembleView* view = open("12", R"j({"id":"amt","callback":"typed","type":"1"})j");
    ASSERT_TRUE(view);
    type(view, "12.5");
    tap(keyTagged(view, kDelete));
    tap(keyTagged(view, kConfirm));
    EXPECT_EQ(calls_, calls({{"amt", "1"}, {"amt", "12"}, {"amt", "12."}, {"amt", "12.5"}, {"amt", "12."},
                             {"amt", "12.00"}}));
}

struct LongPressRow {
    const char* name;
    const char* request;
    const char* typed;
    QStringList emptied;  // the call after the long press
};
// GoogleTest calls this to show the row by name in its messages instead of as raw bytes.
void PrintTo(const LongPressRow& r, std::ostream* os) { *os << r.name; }

class LongPressTest : public BankKeyboardTypingTest, public ::testing::WithParamInterface<LongPressRow> {};

TEST_P(LongPressTest, ALongPressOnDeleteEmptiesThePagesField)
{
    const LongPressRow& row = GetParam();
    KembleView* view = open("12", QString::fromLatin1(row.request));
    ASSERT_TRUE(view);
    type(view, QString::fromLatin1(row.typed));
    // Marks the place of the first call made by the long press, whatever number of calls the
    // typing made.
    const size_t before = calls_.size();
    kit::ui::Button* erase = keyTagged(view, kDelete);
    ASSERT_TRUE(erase);
    // Holds for 0.6 seconds on the middle of the key, long enough to count as a long press instead
    // of a tap.
    touch_->longPress(kit::test::TouchDriver::centreOf(*erase), 0.6);
    advance(0.05);
    ASSERT_GT(calls_.size(), before);
    EXPECT_EQ(calls_[before], call(row.emptied));
    // A later key starts anew.
    type(view, "7");
    // Only the new key may appear, which shows that the pad's own content was emptied too and not
    // just the page's field. Two values mean the amount pad, three the password pad with mask and
    // length.
    EXPECT_EQ(calls_.back(), call(row.emptied.size() == 2 ? QStringList{"amt", "7"} : QStringList{"pwd", "*", "1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Pads, LongPressTest,
    ::testing::Values(LongPressRow{"amount", R"j({"id":"amt","callback":"typed","type":"1"})j", "30", {"amt", ""}},
                      LongPressRow{"password", R"j({"id":"pwd","callback":"typed","type":"2"})j", "42",
                                   {"pwd", "", "0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The page sees only stars and a length while typing. The encrypted record arrives with confirm,
// and reading it back proves that the delete took effect inside it as well.
TEST_F(BankKeyboardTypingTest, ThePasswordPadMasksEveryKeyAndHandsOverTheRecordWithTheServersTime)
{
    KembleView* view = open("12", R"j({"id":"pwd","callback":"typed","type":"2","max":"8"})j");
    ASSERT_TRUE(view);
    // The record carries the server's time, so the time must have arrived before confirm.
    ASSERT_TRUE(timeArrived());
    type(view, "583");
    tap(keyTagged(view, kDelete));
    type(view, "1");
    tap(keyTagged(view, kConfirm));
    // Read after confirm, since the record differs from run to run and the expected last call
    // needs the real one.
    const QStringList handed = kembleKeyBoard::getPasswordAndLength();
    ASSERT_EQ(handed.size(), 2);
    const QString record = handed[0];
    ASSERT_FALSE(record.isEmpty());
    // The first call, with an empty mask and length 0, comes from opening the pad. Then 583 counts
    // up to 3, delete goes to 2, and 1 brings it back to 3.
    EXPECT_EQ(calls_, calls({{"pwd", "", "0"},
                             {"pwd", "*", "1"},
                             {"pwd", "**", "2"},
                             {"pwd", "***", "3"},
                             {"pwd", "**", "2"},
                             {"pwd", "***", "3"},
                             {"pwd", record, "3"}}));
    testbank::KeyboardReadError error = testbank::KeyboardReadError::None;
    const auto contents = reader_->read(record.toLatin1(), &error);
    ASSERT_TRUE(contents) << testbank::toString(error).toStdString();
    EXPECT_EQ(contents->typed, QByteArray("581"));
    EXPECT_EQ(contents->timeStamp, KRQ_pack_time(2026, 12, 26, 20, 30, 15));
}

TEST_F(BankKeyboardTypingTest, APasswordConfirmedBeforeTheServersTimeIsNotHandedOver)
{
    // Replaces the prompt time service from SetUp before the pad opens, so the time is still on
    // its way at confirm.
    testbank::ServerTimeServices::install(scripted_.bank(), testbank::ServerTimeServices::Mode::Delay, kTime, 30);
    KembleView* view = open("12", R"j({"id":"pwd","callback":"typed","type":"2"})j");
    ASSERT_TRUE(view);
    type(view, "9");
    tap(keyTagged(view, kConfirm));
    // There is no third call: the page gets neither a record nor a changed length, and the user
    // gets an alert instead.
    EXPECT_EQ(calls_, calls({{"pwd", "", "0"}, {"pwd", "*", "1"}}));
    ASSERT_TRUE(shown().top());
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("服务器异常"));
}

// Typed digits are reported without a length, while delete and confirm add it: 2048 becomes 204
// with "3", and confirm repeats that.
TEST_F(BankKeyboardTypingTest, TheNumericPadReportsTheTypedDigits)
{
    KembleView* view = open("13", R"j({"id":"code","callback":"typed","type":"6","leng":"4"})j");
    ASSERT_TRUE(view);
    type(view, "20481");
    tap(keyTagged(view, kDelete));
    tap(keyTagged(view, kConfirm));
    // The fifth digit is past the field's length and is not taken.
    EXPECT_EQ(calls_, calls({{"code", "2"},
                             {"code", "20"},
                             {"code", "204"},
                             {"code", "2048"},
                             {"code", "204", "3"},
                             {"code", "204", "3"}}));
}

// Opening another pad must not lose the password being typed. It is confirmed as if the user had
// pressed the key.
TEST_F(BankKeyboardTypingTest, ANewKeyboardCommandConfirmsWhatThePasswordPadHolds)
{
    KembleView* view = open("12", R"j({"id":"pwd","callback":"typed","type":"2"})j");
    ASSERT_TRUE(view);
    ASSERT_TRUE(timeArrived());
    type(view, "77");
    open("13", R"j({"id":"code","callback":"typed","type":"6"})j");
    // The empty start, one star, two stars and the record. The numeric pad adds none on opening.
    ASSERT_EQ(calls_.size(), 4u);
    const QStringList handed = kembleKeyBoard::getPasswordAndLength();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(calls_[3], call({"pwd", handed[0], "2"}));
    const auto contents = reader_->read(handed[0].toLatin1());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->typed, QByteArray("77"));
}

}  // namespace
