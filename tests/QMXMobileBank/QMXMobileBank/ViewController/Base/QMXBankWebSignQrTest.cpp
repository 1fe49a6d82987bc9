// The bank web screen's signing, QR and envelope commands on the scripted
// page engine and the manual clock: command 15 against the simulated key
// over the audio path, 22 and 23 with the screens they push, 24's envelope
// opened with the bank's key, 26's scanners and the scan's answer.
#include "tests/kit/ui/UiFixture.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Base/BankScreenStage.h"

#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXPageSignCommand.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCardResultViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCreateResultViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRPayScanViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Login/LoginTestKit.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"
#include "tests/ZozurEvoLib/SignFlowFixture.h"
#include "tests/tools/testbank/protect/ServerCertificate.h"
#include "tools/testbank/protect/Bytes.h"
#include "tools/testbank/protect/EnvelopeDecoder.h"
#include "tools/testbank/protect/SignedData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

namespace {

// Runs the bank web screen's page commands from request to result, with a scripted page in place
// of a real one. A command enters by a direct HandCode15 call or as an event raised on the page,
// which the screen's poll picks up once the clock is moved. Its result is a callback script
// recorded by the page, a pushed screen or an alert. The signing tests keep the screen out of any
// window and answer the PIN dialog through user_; the others show it on a navigation stack and pop
// what it pushes. Time is manual, so callbacks are looked for after an advance.
const QString kBase = QStringLiteral("https://127.0.0.1:8443/ent_bank");

// Builds a request through the JSON writer so that a text with quotes of its own, such as command
// 24's oldReq, arrives properly escaped.
QString json(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The values of a callback call "f('a','b')" made of plain values.
QStringList valuesOf(const QString& call)
{
    // A value ends at the next quote, escaped or not: signed('QUJD','1') gives QUJD and 1, but
    // f('it\'s','1') would be cut after the backslash. Calls with escapes are therefore compared
    // whole.
    static const QRegularExpression value(QStringLiteral("'([^']*)'"));
    QStringList out;
    for (auto it = value.globalMatch(call); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}

// --- command 15 ---------------------------------------------------------------------

const QString kSignRequest = QStringLiteral(R"({"callback":"signed","originData":"转账 100.00 元"})");

// Joins the simulated key on the audio path to a bank screen driven by hand. Alerts are recorded,
// and user_ plays the person at the PIN dialog.
class BankSignTest : public SignFlowOn<AudioJackFixture> {
protected:
    kit::test::RecordingAlertScope alerts_;
    // Only the page engine: the screen stays out of any window.
    BankScreenStage stage_;
    FakeBankPage& page_ = stage_.page();
    std::unique_ptr<QMXBankWebViewController> screen_;

    BankSignTest()
    {
        // The server base is set and old defaults are cleared before the screen is made, so it
        // starts from known values. With no window to do it, the view is loaded and viewWillAppear
        // is called by hand.
        kit::core::Settings::shared().set(QStringLiteral("server.productionBase"), kBase);
        kit::core::UserDefaults::resetStandard();
        screen_ = QMXBankWebViewController::screenForPage(QStringLiteral("page/tolv/bankweb/sign.html"));
        screen_->view();
        screen_->viewWillAppear(false);
        clock_.advance(0.05);
    }
    ~BankSignTest() override
    {
        // The screen goes while the stage and the clock it works with still exist. Clearing the
        // defaults afterwards keeps a bound serial from reaching the next test.
        screen_.reset();
        kit::core::UserDefaults::resetStandard();
    }
    // Stores the serial that command 15 compares with that of the connected key; without a match
    // nothing is signed.
    void bindSerial(const QString& serial)
    {
        kit::core::UserDefaults::standard().set(QString::fromLatin1(QMXPageSignCommand::kSerialKey), serial);
    }
    std::vector<kit::core::AlertSpec> userAlerts() { return logintest::titledAlerts(alerts_.alerts()); }
    // Counts the PIN dialogs the user meets, then does what user_ says.
    void countDialogs()
    {
        // The present user_ is copied into the wrapper, so the answer to the dialog must be set up
        // before countDialogs is called. Setting user_ afterwards would replace the wrapper and
        // stop the counting. With no answer set, dialogs are still counted.
        user_ = [this, act = user_](QWVdoSignViewController& flow) {
            ++pinDialogs_;
            if (act)
                act(flow);
        };
    }
    int pinDialogs_ = 0;
};

TEST_F(BankSignTest, TheLoginKeysSignatureOfThePagesTextGoesToThePageWithOne)
{
    startKey();
    bindSerial(QString::fromLatin1(keysim::test::kIdentity));
    typeAndConfirm(keysim::test::kPin);
    countDialogs();
    screen_->HandCode15(kSignRequest);
    // The callback's name is kept on the screen from the request on, as the answer comes later.
    EXPECT_EQ(screen_->callMethod(), "signed");
    clock_.advance(0.1);
    const auto calls = page_.callsOf(QStringLiteral("signed"));
    // The flow's error text is printed on failure, which tells a signing that failed from a
    // callback that was not sent.
    ASSERT_EQ(calls.size(), 1u) << error().toStdString();
    const QStringList values = valuesOf(calls[0]);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[1], "1");
    const auto der = testbank::protect::Bytes::unbase64(values[0].toStdString());
    ASSERT_TRUE(der);
    // The first value is base64 of signed data that carries its own text. It is checked against
    // the test CA's certificate, and the content taken from it must equal originData, which shows
    // that the page's text is what was signed.
    const auto verified = testbank::protect::SignedData::verify(*der, keysim::test::caCertificate().toStdString());
    EXPECT_EQ(verified.error, "");
    EXPECT_EQ(QString::fromStdString(verified.content), "转账 100.00 元");
    EXPECT_EQ(pinDialogs_, 1);
    EXPECT_TRUE(userAlerts().empty());
}

TEST_F(BankSignTest, AKeyThatIsNotTheLoginKeySignsNothing)
{
    startKey();
    countDialogs();
    // The null entry stands for no stored serial, the other for a serial that differs from the
    // key's. Both must end in the same alert, before any PIN dialog.
    const char* bound[] = {nullptr, "ZE0000000099"};
    for (const char* serial : bound) {
        SCOPED_TRACE(serial ? serial : "none stored");
        // Alerts and defaults are cleared in each round, so the count of one below belongs to this
        // round and no serial is left from the one before.
        alerts_.alerts().clear();
        kit::core::UserDefaults::resetStandard();
        if (serial)
            bindSerial(QString::fromLatin1(serial));
        screen_->HandCode15(kSignRequest);
        clock_.advance(0.1);
        ASSERT_EQ(userAlerts().size(), 1u);
        EXPECT_EQ(userAlerts()[0].title, "温馨提示");
        EXPECT_EQ(userAlerts()[0].message, "非本人音频key");
    }
    EXPECT_EQ(pinDialogs_, 0);
    EXPECT_TRUE(page_.callsOf(QStringLiteral("signed")).empty());
}

TEST_F(BankSignTest, AKeyThatCannotGiveItsSerialShowsItsCodesAlert)
{
    startKey();
    bindSerial(QString::fromLatin1(keysim::test::kIdentity));
    // With an empty battery the serial cannot be read, so there is nothing to compare. The user
    // must see the battery message and not the one about somebody else's key.
    onCard([](keysim::CardConfig& c) { c.battery = 0; });
    countDialogs();
    screen_->HandCode15(kSignRequest);
    ASSERT_EQ(userAlerts().size(), 1u);
    EXPECT_EQ(userAlerts()[0].message, "设备电量不足，不能进行通讯");
    EXPECT_EQ(pinDialogs_, 0);
    clock_.advance(0.1);
    EXPECT_TRUE(page_.callsOf(QStringLiteral("signed")).empty());
}

TEST_F(BankSignTest, AWrongPinIsToldAfterASecondAndCancelTellsNothing)
{
    startKey();
    bindSerial(QString::fromLatin1(keysim::test::kIdentity));
    user_ = [](QWVdoSignViewController& flow) {
        flow.cancelButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    countDialogs();
    screen_->HandCode15(kSignRequest);
    EXPECT_EQ(error(), "7");
    // Two seconds is longer than the one-second delay of a failure's alert, so an alert after the
    // cancel would have shown by now.
    clock_.advance(2);
    EXPECT_TRUE(userAlerts().empty());

    // Three tries left on the key: a wrong PIN leaves two.
    onCard([](keysim::CardConfig& c) { c.triesLeft = 3; });
    typeAndConfirm("87654321");
    countDialogs();
    screen_->HandCode15(kSignRequest);
    EXPECT_EQ(error(), "3");
    // The alert is due after one second: at 0.9 it must not be there, and at 0.9 + 0.2 = 1.1 it
    // must.
    clock_.advance(0.9);
    EXPECT_TRUE(userAlerts().empty());
    clock_.advance(0.2);
    ASSERT_EQ(userAlerts().size(), 1u);
    EXPECT_EQ(userAlerts()[0].title, "密码错误");
    EXPECT_EQ(userAlerts()[0].message, "剩余密码输入次数2");
    EXPECT_TRUE(page_.callsOf(QStringLiteral("signed")).empty());
    // One dialog was cancelled and one got the wrong PIN; no attempt opened a second dialog by
    // itself.
    EXPECT_EQ(pinDialogs_, 2);
}

TEST_F(BankSignTest, AFailuresAlertIsDroppedWithTheScreen)
{
    startKey();
    bindSerial(QString::fromLatin1(keysim::test::kIdentity));
    typeAndConfirm("87654321");
    screen_->HandCode15(kSignRequest);
    EXPECT_EQ(error(), "3");
    // The screen is destroyed while the delayed alert is still pending. Advancing past its time
    // shows that the pending work neither fires nor touches the destroyed screen.
    screen_.reset();
    clock_.advance(2);
    EXPECT_TRUE(userAlerts().empty());
}

TEST_F(BankSignTest, ThePollReadsNothingWhileTheKeySigns)
{
    startKey();
    bindSerial(QString::fromLatin1(keysim::test::kIdentity));
    // Both start at -1, a count the page cannot have, to mark a hook that has not run.
    int readsAtDialog = -1;
    int readsAtAnswer = -1;
    user_ = [&](QWVdoSignViewController& flow) {
        // codeReads rises with each read of the page's event code, so equal counts at the dialog
        // and at the answer mean that the poll stood still in between.
        readsAtDialog = page_.codeReads;
        // The page raises its next event while the PIN dialog is up.
        page_.raise(QStringLiteral("01"), QStringLiteral("late()"));
        type(flow, keysim::test::kPin);
        flow.okButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    // The page calls this hook as it receives the script, so the count is taken at the moment of
    // the answer, before any later read.
    page_.given = [&](const QString& script) {
        if (script.startsWith(QStringLiteral("signed(")))
            readsAtAnswer = page_.codeReads;
    };
    countDialogs();
    // The command is raised as an event instead of being called directly, because the poll itself
    // is under test.
    page_.raise(QStringLiteral("15"), kSignRequest);
    clock_.advance(0.15);
    clock_.advance(0.3);
    ASSERT_EQ(page_.callsOf(QStringLiteral("signed")).size(), 1u) << error().toStdString();
    // If neither hook had run, both counts would be -1 and the equality below would pass for
    // nothing; this line rules that out.
    EXPECT_GT(readsAtDialog, 0);
    EXPECT_EQ(readsAtAnswer, readsAtDialog);
    // The event raised meanwhile runs once, after the signature.
    ASSERT_EQ(page_.callsOf(QStringLiteral("late")).size(), 1u);
    const auto signedAt = std::find_if(page_.scripts.begin(), page_.scripts.end(),
                                       [](const QString& s) { return s.startsWith(QStringLiteral("signed(")); });
    const auto lateAt = std::find(page_.scripts.begin(), page_.scripts.end(), QStringLiteral("late()"));
    // The calls are compared by their place in the page's script record. Both are known to be
    // there from the assertions above, so neither iterator is the end.
    EXPECT_LT(signedAt, lateAt);
    EXPECT_EQ(pinDialogs_, 1);
}

// --- commands 22, 23, 24, 26 ------------------------------------------------------------

class BankQrTest : public UiTest {
protected:
    kit::test::SettingsScope settings_;
    BankScreenStage stage_;
    FakeBankPage& page_ = stage_.page();
    QMXNavigationController* nav_ = nullptr;
    // A plain pointer, good only while the screen is on the stack; a test that pops the screen
    // sets it to null.
    QMXBankWebViewController* screen_ = nullptr;

    // Shows the stack first and then pushes the bank screen, advancing a second after each so that
    // the transitions are over before a test raises anything.
    BankQrTest()
    {
        kit::core::Settings::shared().set(QStringLiteral("server.productionBase"), kBase);
        nav_ = &stage_.show();
        advance(1);
        screen_ = stage_.push(QMXBankWebViewController::screenForPage(QStringLiteral("page/tolv/bankweb/qrcode.html")), true);
        advance(1);
    }

    // Raises an event and moves the clock twice: first so that the poll reads it, then a little
    // more for work that the command has queued, such as its callback.
    void raise(const QString& code, const QString& name)
    {
        page_.raise(code, name);
        advance(0.1);
        advance(0.05);
    }
    template <class T>
    T* top()
    {
        // Null when another kind of screen is on top, so the same call shows that a push took
        // place or that the bank screen is still in front.
        return dynamic_cast<T*>(nav_->topViewController());
    }
    kit::test::RecordingAlertPresenter& shown() { return stage_.alerts(); }
    // The page loads of the newest web view.
    std::size_t pageLoads() const { return stage_.engines().empty() ? 0 : stage_.engines().back()->loadedRequests().size(); }
};

TEST_F(BankQrTest, TheNameCardCarriesTheEncipheredNameAndTheSite)
{
    // The test holds this server's private key, so it can decipher what the screen enciphers and
    // need not compare ciphertext.
    ServerCertificate server;
    raise(QStringLiteral("22"), QStringLiteral(R"({"name":"张三"})"));
    auto* card = top<QRCardResultViewController>();
    ASSERT_NE(card, nullptr);
    const QStringList words = card->cardName().split(' ');
    // The card's text is four words with single spaces between them: the flag true, the enciphered
    // name in base64, a hint and the site. Base64 has no spaces, so the split is exact.
    ASSERT_EQ(words.size(), 4);
    EXPECT_EQ(words[0], "true");
    EXPECT_EQ(words[2], "请到链接地址下载");
    EXPECT_EQ(words[3], "http://www.tolvbank.com.cn/");
    const auto cipher = testbank::protect::Bytes::unbase64(words[1].toStdString());
    ASSERT_TRUE(cipher);
    EXPECT_EQ(server.keys().decryptBlocks(*cipher), std::optional<std::string>("张三"));
    EXPECT_FALSE(card->nameCardImage().isNull());
    // Drawing the same text again must give an equal image, which ties the picture on the screen
    // to cardName.
    EXPECT_EQ(card->nameCardImage(), QRCardResultViewController::createdNameCard(card->cardName(), std::nullopt));
}

TEST_F(BankQrTest, TheSiteGetsItsSlashAndANameCardNeedsAnObjectAndTheKey)
{
    kit::core::Settings::shared().set(QString::fromLatin1(QMXBankWebViewController::kNameCardSiteSetting),
                                      QStringLiteral("https://bank.example"));
    // The setting has no slash at its end, and the text must have exactly one.
    EXPECT_EQ(QMXBankWebViewController::nameCardText("X"), "true X 请到链接地址下载 https://bank.example/");

    ServerCertificate server;
    // An array instead of an object is dropped silently: no screen and no alert.
    raise(QStringLiteral("22"), QStringLiteral(R"(["张三"])"));
    EXPECT_EQ(top<QMXBankWebViewController>(), screen_);
    EXPECT_EQ(shown().top(), nullptr);

    // With a certificate path that cannot be read the name cannot be enciphered. The user is told
    // so, and no card without a proper cipher is pushed.
    kit::core::Settings::shared().set(QStringLiteral("crypto.serverCertificate"), QStringLiteral("/nonexistent/rsa.cer"));
    raise(QStringLiteral("22"), QStringLiteral(R"({"name":"张三"})"));
    EXPECT_EQ(top<QMXBankWebViewController>(), screen_);
    ASSERT_NE(shown().top(), nullptr);
    EXPECT_EQ(shown().top()->alert.title, "温馨提示");
    EXPECT_EQ(shown().top()->alert.message, "账户二维码生成失败");
}

TEST_F(BankQrTest, TheCashOrderScreenGetsThePagesRecordAndItsResultType)
{
    struct Row {
        const char* name;
        const char* result;  // the script's answer
        int type;
        const char* id;
        int status;
    };
    // The type follows from the dates present: effective together with createDate gives the
    // valid-date type, createDate alone the creation-date type, neither gives 0. Status is read
    // from the text "2" as well as from the number 3, and is 0 when missing. An answer that is not
    // JSON still opens the screen, with an empty record.
    const Row rows[] = {
        {"both dates", R"({"content":"C1","amount":"10.00","status":"2","effective":"2025-01-02","createDate":"2025-01-01"})",
         QRCreateResultViewController::kTypeValidDate, "C1", 2},
        {"creation date only", R"({"content":"C2","amount":"5","status":3,"createDate":"2025-01-01"})",
         QRCreateResultViewController::kTypeCreateDate, "C2", 3},
        {"no date", R"({"content":"C3"})", 0, "C3", 0},
        {"not json", "undefined", 0, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // For command 23 the event's name is itself a script, and the record is what the page
        // answers to it. Each row replaces the answer of the row before.
        page_.results.insert(QStringLiteral("cashOrder()"), QString::fromUtf8(row.result));
        raise(QStringLiteral("23"), QStringLiteral("cashOrder()"));
        auto* order = top<QRCreateResultViewController>();
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->resultType(), row.type);
        ASSERT_TRUE(order->cashDataModel());
        EXPECT_EQ(order->cashDataModel()->strCashID(), row.id);
        EXPECT_EQ(order->cashDataModel()->cashStatus(), row.status);
        // Brings the bank screen back to the front, so the next row's order screen has to be a
        // newly pushed one.
        nav_->popViewController(false);
        advance(1);
    }
    EXPECT_EQ(page_.callsOf(QStringLiteral("cashOrder")).size(), std::size(rows));
}

TEST_F(BankQrTest, TheEnvelopeOpensToThePagesTextOrIsEmptyWhenItCannotBeMade)
{
    ServerCertificate server;
    const char* texts[] = {R"({"acct":"6222 0001","amt":"1.00"})", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Cleared so that the single call expected below is this text's own.
        page_.scripts.clear();
        raise(QStringLiteral("24"), json({{"oldReq", QString::fromUtf8(text)}, {"callback", "sealed"}}));
        const auto calls = page_.callsOf(QStringLiteral("sealed"));
        ASSERT_EQ(calls.size(), 1u);
        const QStringList values = valuesOf(calls[0]);
        ASSERT_EQ(values.size(), 1);
        const auto opened = testbank::protect::EnvelopeDecoder(server.keys(), "MRQFNZTLMRQFNZTL").open(values[0].toStdString());
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->digestMatches);
        // An empty text is still sealed: it gives a real envelope that opens to nothing, unlike
        // the empty value sent when no envelope can be made.
        EXPECT_EQ(opened->text, text);
    }

    page_.scripts.clear();
    kit::core::Settings::shared().set(QStringLiteral("crypto.serverCertificate"), QStringLiteral("/nonexistent/rsa.cer"));
    raise(QStringLiteral("24"), json({{"oldReq", "x"}, {"callback", "sealed"}}));
    // The page is called even on failure, with an empty value, so it is not left waiting.
    EXPECT_EQ(page_.callsOf(QStringLiteral("sealed")), std::vector<QString>{"sealed('')"});
    // No callback: nobody to hand anything to.
    raise(QStringLiteral("24"), json({{"oldReq", "x"}}));
    // The record was not cleared since the failed envelope, so the one call is still that one and
    // the request without a callback added none.
    EXPECT_EQ(page_.callsOf(QStringLiteral("sealed")).size(), 1u);
}

TEST_F(BankQrTest, TheScannerIsTitledByTheFlagAndTheScanComesBackWithoutAReload)
{
    struct Row {
        const char* request;
        const char* title;
    };
    // The first title needs backFlag to be the text "0"; "1" and a missing flag both give the
    // other.
    const Row rows[] = {
        {R"({"name":"gotScan","backFlag":"0"})", "二维码扫描"},
        {R"({"name":"gotScan","backFlag":"1"})", "电子回单扫描"},
        {R"({"name":"gotScan"})", "电子回单扫描"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        raise(QStringLiteral("26"), QString::fromUtf8(row.request));
        auto* scanner = top<QRCaptureScanViewController>();
        ASSERT_NE(scanner, nullptr);
        EXPECT_EQ(scanner->title(), row.title);
        EXPECT_EQ(scanner->callBackFun(), "gotScan");
        nav_->popViewController(false);
        advance(1);
    }

    struct Scan {
        const char* text;
        const char* answer;
    };
    // The scanned text is split at spaces and its second word is handed on, with flag '0' if the
    // first word is true and '1' otherwise. So "true QUJD ..." gives 'QUJD','0' and "pay it's"
    // gives 'it\'s','1', the quote escaped to keep the script whole. A text of one word has no
    // second and gives '(null)'.
    const Scan scans[] = {
        {"true QUJD 请到链接地址下载 http://www.tolvbank.com.cn/", "gotScan('QUJD','0');"},
        {"6222000011112222", "gotScan('(null)','1');"},
        {"tru", "gotScan('(null)','1');"},
        {"pay it's", "gotScan('it\\'s','1');"},
    };
    for (const Scan& scan : scans) {
        SCOPED_TRACE(scan.text);
        raise(QStringLiteral("26"), QStringLiteral(R"({"name":"gotScan","backFlag":"0"})"));
        auto* scanner = top<QRCaptureScanViewController>();
        ASSERT_NE(scanner, nullptr);
        EXPECT_TRUE(screen_->isNeedReload());
        // Counted before the pop, so a page load caused by the screen coming back, or by the
        // scan's answer, would raise the number.
        const std::size_t loads = pageLoads();
        // Copied out while the scanner is on the stack, since the answer is given after the pop,
        // when the scanner may no longer exist.
        const QRCaptureScanViewController::ScanSuc block = scanner->scanSuc();
        nav_->popViewController(false);
        advance(1);
        ASSERT_TRUE(block);
        block(QString::fromUtf8(scan.text));
        advance(0.05);
        EXPECT_EQ(pageLoads(), loads);
        ASSERT_FALSE(page_.callsOf(QStringLiteral("gotScan")).empty());
        // Calls from earlier scans are still in the record, so the newest one is compared.
        EXPECT_EQ(page_.callsOf(QStringLiteral("gotScan")).back(), scan.answer);
    }
}

TEST_F(BankQrTest, BelowSevenThePayScannerOpensAndAScanAfterTheScreenIsGoneDoesNothing)
{
    {
        // The older device profile is held in a block of its own, so it ends before the second
        // half, which expects the ordinary scanner again.
        kit::core::DeviceProfile old = kit::core::DeviceProfile::iPhone5();
        old.systemVersion = QStringLiteral("6.1");
        kit::test::DeviceProfileScope profile(old);
        raise(QStringLiteral("26"), QStringLiteral(R"({"name":"payBack","backFlag":"0"})"));
        auto* pay = top<QRPayScanViewController>();
        ASSERT_NE(pay, nullptr);
        EXPECT_EQ(pay->title(), "扫一扫付款");
        nav_->popViewController(false);
        advance(1);
    }
    raise(QStringLiteral("26"), QStringLiteral(R"({"name":"gotScan","backFlag":"0"})"));
    auto* scanner = top<QRCaptureScanViewController>();
    ASSERT_NE(scanner, nullptr);
    const QRCaptureScanViewController::ScanSuc block = scanner->scanSuc();
    // Pops the scanner and the bank screen together, leaving the copied block as the only thing
    // that could still reach the screen.
    nav_->popToRootViewController(false);
    advance(1);
    screen_ = nullptr;
    ASSERT_TRUE(block);
    // With the screen alive this text would give gotScan('QUJD','0'); with it gone the block must
    // do nothing.
    block(QStringLiteral("true QUJD x"));
    advance(0.05);
    EXPECT_TRUE(page_.callsOf(QStringLiteral("gotScan")).empty());
}

}  // namespace
