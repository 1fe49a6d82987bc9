// The bank web screen's secure keyboards on real Chromium, offscreen, over
// the local bank's keyboard page: each field opens its keyboard with the
// settings of its type, keys typed by touch reach the page's own function in
// order, the password record the page is handed is read by the bank's
// keyboard reader with the server's time inside, and every server-time mode
// ends in its time or its alert.
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/Share/Model/GetServerTimer.h"
#include "kembleKeyBoard/KembleMemory.h"
#include "kembleKeyBoard/KembleView.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "kembleKeyBoard/keyboardencrypt.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/e2e/web/BridgePage.h"
#include "tests/kembleKeyBoard/KeyboardKeys.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"
#include "tools/testbank/server/KeyboardFieldsPage.h"
#include "tools/testbank/server/ServerTimeServices.h"
#include "tools/testbank/server/TestBank.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

using keyboard_test::keyTagged;
using qmxtest::BridgePage;
using qmxtest::LocalBank;
using testbank::KeyboardFieldsPage;
using testbank::ServerTimeServices;

namespace {

// Tags by which keyTagged() finds the delete and confirm keys of a shown keyboard.
constexpr long kDelete = 52;
constexpr long kConfirm = 54;
// What a keyboard's timeStr() still holds when no server time has been handed to it.
const QString kPlaceholder = QString::fromLatin1(GetServerTimer::kPlaceholder);

// The packed time the bank reads out of a record, from the 14 digits.
uint32_t packed(const std::string& time)
{
    // From the top: year since 2000 at bit 26, month at 22, day at 17, hour at 12, minute at 6,
    // second at 0. 20261226231507 gives (26<<26) + (12<<22) + (26<<17) + (23<<12) + (15<<6) + 7 =
    // 1798665159. The parts are unsigned before they are shifted, because years from 2032 on reach
    // the top bit.
    const QDateTime t = QDateTime::fromString(QString::fromStdString(time), QStringLiteral("yyyyMMddHHmmss"));
    const QDate d = t.date();
    const QTime c = t.time();
    return (static_cast<uint32_t>(d.year() - 2000) << 26) + (static_cast<uint32_t>(d.month()) << 22)
         + (static_cast<uint32_t>(d.day()) << 17) + (static_cast<uint32_t>(c.hour()) << 12)
         + (static_cast<uint32_t>(c.minute()) << 6) + static_cast<uint32_t>(c.second());
}

// Opens the bank's keyboard page in a web screen, touches a field and types on the keyboard that
// appears. Two sides are then compared: the settings of the native keyboard, and the calls the
// page recorded of its own function. The key pair is shared between keyboard and reader, so a
// password record can be opened and its contents checked.
class BankKeyboardTest : public ::testing::Test {
protected:
    // The browser engine is set up once for a whole suite and not for each test. The derived
    // parameterised suite inherits the pair and runs it for itself.
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    BankKeyboardTest()
    {
        KeyboardFieldsPage::install(LocalBank::shared());
        // The keyboard enciphers for a key the bank holds the private half of.
        keyboard_test::installKey(0, keyboard_test::key512());
        // Made from the private half of the key just installed, so it can read what the keyboard
        // enciphers. The result may be null, which the password test checks before reading.
        reader_ = testbank::KeyboardRecordReader::fromPrivateKeyPem(keyboard_test::key512().privatePem);
        client_.servePagesPlain();
        nav_ = client_.showStack(QMXViewController::create<QMXBaseViewController>(), qmxtest::E2eClient::Display::Host);
    }
    // The screens go first, and only then is the state cleared that the keyboard code keeps
    // outside any object, so that no typed input reaches the next test.
    ~BankKeyboardTest() override
    {
        client_.close();
        keyboardencrypt::cancel();
        KembleMemory::reset();
    }

    QMXBankWebViewController* open()
    {
        auto made = QMXBankWebViewController::screenForPage(QString::fromLatin1(KeyboardFieldsPage::service));
        // Kept because the stack takes ownership in the next step. The pointer lasts as long as
        // the screen is on the stack.
        QMXBankWebViewController* raw = made.get();
        nav_->pushViewController(std::move(made), false);
        // The bridge alone is not enough: the page's own function must exist too, or the first key
        // could be reported to nothing. `screen_` is not set yet, which is why eval() takes the
        // screen as an argument. A page that never loads fails the test, but the screen is still
        // returned.
        EXPECT_TRUE(LocalBank::runUntil(
            [&] { return BridgePage::ready(*raw->baseWebView()) && eval(raw, "typeof keyboardTyped") == "function"; },
            20))
            << "no page";
        screen_ = raw;
        return raw;
    }
    QString eval(QMXBankWebViewController* screen, const QString& script)
    {
        return BridgePage::eval(*screen->baseWebView(), script);
    }
    // The user touches the page's field.
    void touchField(const QString& id)
    {
        // The click is made by script inside the page. The string at the end gives the evaluation
        // a plain result to return.
        eval(screen_, QStringLiteral("document.getElementById('%1').click(); 'touched'").arg(id));
    }
    // One entry per call, each an array of that call's arguments. Text that is no valid JSON
    // yields an empty array, so a page that is not ready counts as zero calls.
    QJsonArray calls() { return QJsonDocument::fromJson(eval(screen_, "keyboardCalls()").toUtf8()).array(); }
    // Waits for at least n calls. A surplus call also satisfies it, so the tests compare the calls
    // themselves afterwards.
    bool waitCalls(qsizetype n)
    {
        return LocalBank::runUntil([&] { return calls().size() >= n; }, 15);
    }
    QString fieldValue(const QString& id)
    {
        return eval(screen_, QStringLiteral("document.getElementById('%1').value").arg(id));
    }
    // The keyboard once it is on the root view and has slid in.
    KembleView* shownKeyboard(kembleKeyBoard* (QMXBankWebViewController::*field)() const)
    {
        // The getter is passed as a member pointer, so one helper serves the password, amount and
        // number keyboards. It is called anew in each poll, because the keyboard does not exist
        // until the page has asked for it.
        KembleView* view = nullptr;
        const bool in = LocalBank::runUntil(
            [&] {
                kembleKeyBoard* k = (screen_->*field)();
                view = k ? k->myKeyboardView() : nullptr;
                return view && !view->layer().hasAnimations();
            },
            15);
        EXPECT_TRUE(in) << "no keyboard";
        if (view) {
            // The keyboard must sit on the root view, above the web screen, and not inside the
            // page.
            EXPECT_EQ(view->superview(), WaittingView::rootView());
        }
        // Null after a timeout, even if a view was found that was still moving, so no test taps a
        // sliding key.
        return in ? view : nullptr;
    }
    void tap(kit::ui::View* key)
    {
        ASSERT_TRUE(key);
        client_.touch().tap(*key);
    }
    void type(KembleView* view, const QString& text) { keyboard_test::typeByTouch(client_.touch(), view, text); }
    kit::test::RecordingAlertPresenter& shown() { return client_.alerts(); }

    qmxtest::E2eClient client_;
    QMXNavigationController* nav_ = nullptr;
    QMXBankWebViewController* screen_ = nullptr;
    std::unique_ptr<testbank::KeyboardRecordReader> reader_;
};

// Types seven digits, deletes one and confirms. The page may see only stars and counts until the
// record arrives, and the record must contain the six digits and the server's time.
TEST_F(BankKeyboardTest, ThePasswordFieldGetsMaskedKeysAndARecordTheBankReadsWithItsTime)
{
    const std::string time = "20261226231507";
    // Installed before the page opens, since the password keyboard asks for the time by itself.
    ServerTimeServices::install(LocalBank::shared(), ServerTimeServices::Mode::Good, time);
    open();
    touchField("pwd");
    KembleView* view = shownKeyboard(&QMXBankWebViewController::showKeyboardPassword);
    ASSERT_TRUE(view);
    const kembleKeyBoard& k = *screen_->showKeyboardPassword();
    EXPECT_EQ(k.keyboardtyp(), 0);
    EXPECT_EQ(k.showStyal(), 1);
    EXPECT_TRUE(k.randomNumber() && k.randomLetter() && k.randomSpecial() && k.needHighlighted());
    EXPECT_FALSE(k.encrypt());
    EXPECT_EQ(view->maxLength(), 8);
    EXPECT_EQ(view->minLength(), 6);
    // The time goes into the record, so it has to be there before confirm is pressed. The count
    // after it shows that one keyboard makes one request.
    ASSERT_TRUE(LocalBank::runUntil([&] { return view->timeStr() == QString::fromStdString(time); }, 15));
    EXPECT_EQ(LocalBank::shared().requestsFor(ServerTimeServices::service).size(), 1u);

    type(view, "2580136");
    tap(keyTagged(view, kDelete));
    // One call with an empty value on opening, seven for the digits and one for the deletion make
    // 9. Confirming adds the tenth.
    ASSERT_TRUE(waitCalls(9));
    // The page paints its field's dots a frame later.
    QImage shot;
    // Reads one line of pixels across the password field and counts its dark stretches. Positions
    // are scaled from a 320 x 568 screen: in a shot 640 wide the scan runs from x = 20 to 579. The
    // picture is taken before confirm, which replaces the stars with the record.
    const bool dots = LocalBank::runUntil([&] {
        shot = client_.host().grabWindow();
        int runs = 0;
        bool dark = false;
        for (int x = 10 * shot.width() / 320; x < 290 * shot.width() / 320; ++x) {
            const bool now = shot.pixelColor(x, 243 * shot.height() / 568).lightness() < 100;
            // Adds one only where a dark stretch begins, so a dot several pixels wide counts once.
            // Light, dark, dark, light, dark gives 2.
            runs += now && !dark;
            dark = now;
        }
        return runs == 6;
    }, 10);
    EXPECT_TRUE(qmxtest::Screens::write(shot, "bank-web-password-keyboard"));
    EXPECT_TRUE(dots) << "the page's password field does not show six dots";
    tap(keyTagged(view, kConfirm));
    ASSERT_TRUE(waitCalls(10));
    const QJsonArray got = calls();
    ASSERT_EQ(got.size(), 10);
    // The record cannot be known beforehand, so it is taken from the call itself and the
    // comparison below proves only its place and its count. What it contains is checked by the
    // reader.
    const QString record = got[9].toArray()[1].toString();
    EXPECT_EQ(got, (QJsonArray{QJsonArray{"pwd", "", "0"}, QJsonArray{"pwd", "*", "1"}, QJsonArray{"pwd", "**", "2"},
                               QJsonArray{"pwd", "***", "3"}, QJsonArray{"pwd", "****", "4"},
                               QJsonArray{"pwd", "*****", "5"}, QJsonArray{"pwd", "******", "6"},
                               QJsonArray{"pwd", "*******", "7"}, QJsonArray{"pwd", "******", "6"},
                               QJsonArray{"pwd", record, "6"}}));
    EXPECT_EQ(fieldValue("pwd"), record);
    ASSERT_TRUE(reader_);
    testbank::KeyboardReadError error = testbank::KeyboardReadError::None;
    const auto contents = reader_->read(record.toLatin1(), &error);
    ASSERT_TRUE(contents) << testbank::toString(error).toStdString();
    EXPECT_EQ(contents->typed, QByteArray("258013"));
    EXPECT_EQ(contents->timeStamp, packed(time));
}

// The amount reaches the page as plain text after every key, and confirming completes it to two
// decimals.
TEST_F(BankKeyboardTest, TheAmountFieldGetsEveryKeyAndTheCompletedAmount)
{
    open();
    touchField("amt");
    KembleView* view = shownKeyboard(&QMXBankWebViewController::showKeyboardFinance);
    ASSERT_TRUE(view);
    const kembleKeyBoard& k = *screen_->showKeyboardFinance();
    EXPECT_EQ(k.keyboardtyp(), 2);
    EXPECT_EQ(k.maxLen(), 40);
    EXPECT_EQ(k.minLen(), 8);
    EXPECT_EQ(k.showStyal(), 0);
    EXPECT_FALSE(k.randomNumber() || k.randomLetter() || k.randomSpecial() || k.encrypt() || k.needHighlighted());
    EXPECT_EQ(view->type(), KembleView::Amount);

    type(view, "12.5");
    tap(keyTagged(view, kDelete));
    type(view, "0");
    tap(keyTagged(view, kConfirm));
    // Four keys, a deletion, one more key and the confirmation make 7 calls. The last turns "12.0"
    // into "12.00".
    ASSERT_TRUE(waitCalls(7));
    EXPECT_EQ(calls(), (QJsonArray{QJsonArray{"amt", "1"}, QJsonArray{"amt", "12"}, QJsonArray{"amt", "12."},
                                   QJsonArray{"amt", "12.5"}, QJsonArray{"amt", "12."}, QJsonArray{"amt", "12.0"},
                                   QJsonArray{"amt", "12.00"}}));
    EXPECT_EQ(fieldValue("amt"), QStringLiteral("12.00"));
    // An amount is no password: no server time is asked for.
    EXPECT_TRUE(LocalBank::shared().requestsFor(ServerTimeServices::service).empty());
}

// The field takes six digits, and the value and its length are passed on when a digit is deleted
// or the entry confirmed.
TEST_F(BankKeyboardTest, TheNumericFieldGetsTheTypedDigitsUpToItsLength)
{
    open();
    touchField("code");
    KembleView* view = shownKeyboard(&QMXBankWebViewController::showKeyboardNumber);
    ASSERT_TRUE(view);
    const kembleKeyBoard& k = *screen_->showKeyboardNumber();
    EXPECT_EQ(k.keyboardtyp(), 0);
    EXPECT_EQ(k.maxLen(), 6);
    EXPECT_EQ(k.minLen(), 8);
    EXPECT_EQ(k.showStyal(), 1);
    EXPECT_FALSE(k.randomNumber() || k.randomLetter() || k.randomSpecial());
    EXPECT_TRUE(k.encrypt() && k.needHighlighted());

    // The seventh digit is past the field's length.
    type(view, "9044172");
    tap(keyTagged(view, kDelete));
    tap(keyTagged(view, kConfirm));
    // Of the seven digits typed only six cause a call, so 6 + 1 deletion + 1 confirmation = 8. The
    // exact list shows that the final 2 left no trace.
    ASSERT_TRUE(waitCalls(8));
    EXPECT_EQ(calls(), (QJsonArray{QJsonArray{"code", "9"}, QJsonArray{"code", "90"}, QJsonArray{"code", "904"},
                                   QJsonArray{"code", "9044"}, QJsonArray{"code", "90441"},
                                   QJsonArray{"code", "904417"}, QJsonArray{"code", "90441", "5"},
                                   QJsonArray{"code", "90441", "5"}}));
    EXPECT_EQ(fieldValue("code"), QStringLiteral("90441"));
}

// One way the time service can answer, with what the keyboard and the user should get from it.
struct ModeRow {
    const char* name;
    ServerTimeServices::Mode mode;
    bool timeHanded;      // the keyboard gets the server's time
    const char* message;  // the alert shown, none when null
};
// Lets GoogleTest print a row by its name instead of its raw bytes. It must stay in the namespace
// of ModeRow to be found.
void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.name; }

class ServerTimeModeTest : public BankKeyboardTest, public ::testing::WithParamInterface<ModeRow> {};

// Runs the same entry under each reply. With a time the confirmation delivers a record, and
// without one it ends in an alert while the page keeps its stars.
TEST_P(ServerTimeModeTest, EachServerTimeReplyEndsInTheTimeOrItsAlert)
{
    const ModeRow& row = GetParam();
    const std::string time = "20261227000102";
    ServerTimeServices::install(LocalBank::shared(), row.mode, time, 1);
    open();
    touchField("pwd");
    KembleView* view = shownKeyboard(&QMXBankWebViewController::showKeyboardPassword);
    ASSERT_TRUE(view);
    // The keyboard can be up before the reply is, notably with the delayed one, so the time and
    // the alert are read only after loading has ended.
    ASSERT_TRUE(LocalBank::runUntil([&] { return !screen_->isServerTimeLoading(); }, 15));
    EXPECT_EQ(view->timeStr(), row.timeHanded ? QString::fromStdString(time) : kPlaceholder);
    if (row.message) {
        ASSERT_TRUE(shown().top());
        EXPECT_EQ(shown().top()->alert.title, QStringLiteral("温馨提示"));
        EXPECT_EQ(shown().top()->alert.message, QString::fromUtf8(row.message));
        // The alert is dismissed here so that the one awaited after confirm is known to be new.
        ASSERT_TRUE(shown().tap(0));
    } else {
        EXPECT_FALSE(shown().top());
    }
    // Without the server's time no record reaches the page.
    type(view, "135790");
    tap(keyTagged(view, kConfirm));
    if (row.timeHanded) {
        // The opening call, six digits and the confirmation make 8. The last one carries the count
        // 6 beside the record.
        ASSERT_TRUE(waitCalls(8));
        EXPECT_EQ(calls()[7].toArray()[2].toString(), QStringLiteral("6"));
    } else {
        ASSERT_TRUE(LocalBank::runUntil([&] { return shown().top() != nullptr; }, 15));
        EXPECT_EQ(shown().top()->alert.message, QStringLiteral("服务器异常"));
        // Without a time there are only the opening call and the six digits. The last call still
        // holds six stars, so confirming has passed nothing on.
        ASSERT_TRUE(waitCalls(7));
        EXPECT_EQ(calls().last().toArray()[1].toString(), QStringLiteral("******"));
    }
}

// The row names become part of the test names, so they must be unique and contain only letters,
// digits and underscores. The refused row expects the bank's own text, whereas a missing time and
// an unreadable reply share one general message.
INSTANTIATE_TEST_SUITE_P(
    Modes, ServerTimeModeTest,
    ::testing::Values(ModeRow{"good", ServerTimeServices::Mode::Good, true, nullptr},
                      ModeRow{"no_time", ServerTimeServices::Mode::NoTime, false, "服务器异常"},
                      ModeRow{"refused", ServerTimeServices::Mode::Refused, false, ServerTimeServices::refusal},
                      ModeRow{"not_json", ServerTimeServices::Mode::NotJson, false, "服务器异常"},
                      ModeRow{"delay", ServerTimeServices::Mode::Delay, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
