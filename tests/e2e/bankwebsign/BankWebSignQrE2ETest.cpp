// The bank web screen's signing, QR and envelope commands whole: real bank
// pages on Chromium (offscreen) from the local bank over TLS, the simulated
// key answering over the audio path in real time with the PIN typed on the
// key library's pad, and the bank checking what the pages were handed.
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXPageSignCommand.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCardResultViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCreateResultViewController.h"
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"
#include "QMXMobileBank/Share/ZBarSDK/ZBarImageDecoder.h"
#include "ZozurEvoLib/MyAlertView.h"
#include "ZozurEvoLib/QWVdoSignViewController.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVSafeKeyboard.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "kit/core/RunLoop.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/HostWindow.h"
#include "kit/media/ImageFrameSource.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScriptText.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Login/LoginTestKit.h"
#include "tests/ZozurEvoLib/ApiFixture.h"
#include "tests/e2e/login/RealTimeJack.h"
#include "tests/e2e/web/BridgePage.h"
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tests/tools/testbank/protect/ServerCertificate.h"
#include "tools/testbank/pagesign/PageSignServices.h"
#include "tools/testbank/protect/Bytes.h"
#include "tools/testbank/server/BankWebPages.h"
#include "tools/testbank/server/BridgeTestPage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <memory>
#include <optional>

using qmxtest::BridgePage;
using qmxtest::LocalBank;
using testbank::BankWebPages;
using testbank::PageSignServices;

namespace {

// In seconds. The simulated key answers over the audio path in real time, so a signing takes far
// longer than a page load.
constexpr double kKeyWait = 90;
// Chinese text, commas and spaces, so that a change of encoding on the way to the key or the bank
// would show in the content compared at the end.
const QString kSigned = QStringLiteral("付款 1,000.00 元 至 6222 0000 1111");

QString json(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::string pathOf(const char* service)
{
    return "/ent_bank/" + std::string(service);
}

// What the user does on the key library's PIN pad once it is up.
struct PadUser {
    // Nothing leaves the pad alone and is meant for calls that should end before a pad appears.
    // Type enters pin and confirms; Cancel presses cancel.
    enum class Act { Nothing, Type, Cancel };
    Act act = Act::Nothing;
    QByteArray pin;
    // Counts pads answered, not calls made: a call refused before the pad leaves it unchanged.
    int dialogs = 0;
    // The OK button of the pad last answered. Being weak, it turns null when that pad goes, so a
    // later pad is not mistaken for it.
    kit::core::WeakPtr<kit::ui::View> handled;

    // Runs from a repeating timer, because the pad appears in the middle of a call while the test
    // itself is waiting.
    void onTick()
    {
        QWVdoSignViewController* flow = runningFlow();
        // All three controls must exist before the pad is used; otherwise the next tick tries
        // again.
        if (!flow || !flow->keyboard() || !flow->okButton() || !flow->cancelButton() || act == Act::Nothing)
            return;
        // A pad can stay up for several ticks after its answer; without this check the PIN would
        // be typed into it again.
        if (handled.get() == flow->okButton())
            return;
        // Marked before any button is pressed, so a tick that arrives while the presses are
        // handled does not answer the same pad twice.
        handled = flow->okButton()->weak();
        ++dialogs;
        if (act == Act::Cancel) {
            flow->cancelButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
            return;
        }
        // Keys are found by their title, so the order in which the pad lays out its digits does
        // not matter. A character with no key is skipped.
        for (char c : pin)
            if (kit::ui::Button* key = flow->keyboard()->keyTitled(QString(QLatin1Char(c))))
                key->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        flow->okButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    }

    static QWVdoSignViewController* runningFlow()
    {
        // Null both when no flow is running and when the current one is of another type.
        return dynamic_cast<QWVdoSignViewController*>(QWV_SignController.load());
    }
};

// A camera picture of a code on a grey desk.
QImage filmedCode(const QString& text)
{
    CreatQRImageModel maker;
    maker.creatQRImageByData(text);
    QImage frame(640, 1136, QImage::Format_RGB32);
    frame.fill(QColor(96, 100, 104));
    QPainter p(&frame);
    // The white square is 340 wide and the code 300, which leaves a margin of 20 pixels on each
    // side between the code and the grey.
    p.fillRect(QRect(150, 480, 340, 340), Qt::white);
    p.drawImage(QRect(170, 500, 300, 300), maker.qrImageDefault());
    return frame;
}

class BankWebSignQrE2E : public ApiOn<RealTimeJack> {
protected:
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    // Must stay above services_, which is built with a pointer to this object's keys and is
    // therefore destroyed first.
    ServerCertificate server_;
    PageSignServices services_{LocalBank::shared(),
                               {&server_.keys(), "MRQFNZTLMRQFNZTL", keysim::test::caCertificate().toStdString()}};
    qmxtest::E2eClient client_;
    QMXNavigationController* nav_ = nullptr;
    PadUser pad_;
    std::unique_ptr<kit::core::Timer> user_;
    // Read when a frame source is made, not when the factory is set, so a test may fill it any
    // time before the scanner opens.
    QList<QImage> frames_;

    BankWebSignQrE2E()
    {
        client_.servePagesPlain();
        testbank::BridgeTestPage::install(LocalBank::shared());
        BankWebPages::install(LocalBank::shared());
        services_.install();
        QWVdoSignViewController::registerAsSignFlow();
        // These are globals of the key library and outlive a test, so values left by an earlier
        // one are cleared here.
        QWVErrorCode = 0;
        QWV_gPINRetrys = 0;
        QWVSignSwitchIsOn = 0;
        kit::media::FrameSource::setFactory([this]() -> std::unique_ptr<kit::media::FrameSource> {
            return std::make_unique<kit::media::ImageFrameSource>(frames_, 0.05);
        });
        auto root = QMXViewController::create<QMXBaseViewController>();
        root->setTitle(QStringLiteral("手机银行"));
        nav_ = client_.showStack(std::move(root), qmxtest::E2eClient::Display::Host);
        // Started last, once the members it works on are ready; it looks for a pad every 0.05
        // seconds.
        user_ = std::make_unique<kit::core::Timer>(0.05, true, [this] { pad_.onTick(); });
    }
    ~BankWebSignQrE2E() override
    {
        // The user stops first, so that no tick presses buttons while the screens are being
        // closed.
        user_.reset();
        client_.close();
        // The factory holds this fixture's this, so it must not outlive the fixture.
        kit::media::FrameSource::setFactory(nullptr);
        LocalBank::reset();
    }

    QMXBankWebViewController* open(const char* page)
    {
        auto made = QMXBankWebViewController::screenForPage(QString::fromLatin1(page));
        QMXBankWebViewController* raw = made.get();
        nav_->pushViewController(std::move(made), false);
        // Any earlier request satisfies the count, so this fits the first opening of a page in a
        // test. Later loads are checked by their exact number.
        EXPECT_TRUE(LocalBank::runUntil(
            [&] { return LocalBank::shared().getCount(pathOf(page)) > 0 && BridgePage::ready(*raw->baseWebView()); }, 20))
            << "no page";
        return raw;
    }
    void raise(QMXBankWebViewController* screen, const QString& code, const QString& name)
    {
        BridgePage::raise(*screen->baseWebView(), code, name);
    }
    std::vector<kit::core::AlertSpec> userAlerts() { return logintest::titledAlerts(client_.alerts()); }
    void bindLoginKey(const QString& serial)
    {
        kit::core::UserDefaults::standard().set(QString::fromLatin1(QMXPageSignCommand::kSerialKey), serial);
    }
    // Raises command 15 and waits for the key library to end its call.
    void signOnPage(QMXBankWebViewController* screen)
    {
        // Taken before the command, so that only a pad answered during this call satisfies the
        // wait.
        const int before = pad_.dialogs;
        // A marker put in place of the last result: while it still reads -1, the library has not
        // reported an end to this call.
        QWVErrorCode = -1;
        raise(screen, QStringLiteral("15"), json({{"callback", "recordCallback"}, {"originData", kSigned}}));
        // Three things must hold: a result was set, the sign flow is gone, and a new pad was
        // answered unless the user is told to do nothing. Without the last one, the wait could end
        // before the pad had come up.
        EXPECT_TRUE(LocalBank::runUntil(
            [&] { return ZozurEvoLib::lastError() != "-1" && !PadUser::runningFlow() && (pad_.act == PadUser::Act::Nothing || pad_.dialogs > before); },
            kKeyWait))
            << error().toStdString();
    }
    template <class T>
    T* top()
    {
        // Gives null during a transition, so the waits built on it go on until the screen has
        // settled.
        return nav_->isTransitioning() ? nullptr : dynamic_cast<T*>(nav_->topViewController());
    }
};

// Four signings run on one page that stays loaded: a foreign key, a wrong PIN, a cancel and the
// right PIN. The order matters for the pad count and for the retry count kept by the key.
TEST_F(BankWebSignQrE2E, TheLoginKeySignsThePagesTextAndTheBankVerifiesIt_AnyOtherEndShowsItsAlert)
{
    startKey();
    QMXBankWebViewController* screen = open(BankWebPages::signService);

    // Another key than the login's: nothing is signed.
    bindLoginKey(QStringLiteral("ZE0000000099"));
    signOnPage(screen);
    ASSERT_TRUE(LocalBank::runUntil([&] { return !userAlerts().empty(); }, 10));
    EXPECT_EQ(userAlerts().back().title, "温馨提示");
    EXPECT_EQ(userAlerts().back().message, "非本人音频key");
    // The serial is compared before the PIN is asked for, so the pad never appeared.
    EXPECT_EQ(pad_.dialogs, 0);

    // A wrong PIN: the key counts it and the alert follows the pause.
    bindLoginKey(QString::fromLatin1(keysim::test::kIdentity));
    // Cleared so that the next alert found belongs to the wrong PIN and not to the foreign key.
    client_.alerts().clear();
    pad_.act = PadUser::Act::Type;
    pad_.pin = "87654321";
    signOnPage(screen);
    EXPECT_EQ(error(), "3");
    // The call has already ended here; the alert comes later, so it has its own wait.
    ASSERT_TRUE(LocalBank::runUntil([&] { return !userAlerts().empty(); }, 10));
    EXPECT_EQ(userAlerts().back().title, "密码错误");
    EXPECT_TRUE(userAlerts().back().message.startsWith("剩余密码输入次数")) << userAlerts().back().message.toStdString();

    // Cancel on the pad: no alert, the page is not called.
    client_.alerts().clear();
    pad_.act = PadUser::Act::Cancel;
    signOnPage(screen);
    EXPECT_EQ(error(), "7");

    // The right PIN: the signature reaches the page, which posts it to the
    // bank; the bank verifies it against the keys' CA over the page's text.
    pad_.act = PadUser::Act::Type;
    pad_.pin = keysim::test::kPin;
    signOnPage(screen);
    // The page posts the signature by itself after its callback, so the bank receives it some time
    // after the key library is done.
    ASSERT_TRUE(LocalBank::runUntil([&] { return services_.signatures().size() == 1; }, 20)) << error().toStdString();
    const PageSignServices::Check check = services_.signatures()[0];
    EXPECT_EQ(check.error, "");
    // Compared with the content the bank took from the signature, which shows that the page's
    // exact text was signed.
    EXPECT_EQ(QString::fromStdString(check.content), kSigned);
    EXPECT_EQ(check.signer, "041@0000001@C0012345|U0001@9");
    EXPECT_EQ(check.flag, "1");
    // Wrong PIN, cancel and right PIN make three; the foreign key adds none.
    EXPECT_EQ(pad_.dialogs, 3);
    // Cancel gave no alert; the wrong PIN's came once (its pause is long over).
    EXPECT_TRUE(userAlerts().empty());
    EXPECT_EQ(LocalBank::shared().getCount(pathOf(BankWebPages::signService)), 1u);
}

TEST_F(BankWebSignQrE2E, TheEnvelopeOfThePagesRequestOpensOnTheBank)
{
    QMXBankWebViewController* screen = open(BankWebPages::envelopeService);
    // JSON carried as a string inside the command's own JSON, with both kinds of quote in it, so a
    // layer that escapes too little or too much changes what the bank opens.
    const QString request = QStringLiteral(R"({"acctNo":"6222 0000 1111","amount":"1,000.00","memo":"房租 'May'"})");
    raise(screen, QStringLiteral("24"), json({{"oldReq", request}, {"callback", "recordCallback"}}));
    ASSERT_TRUE(LocalBank::runUntil([&] { return services_.envelopes().size() == 1; }, 20));
    const PageSignServices::Check check = services_.envelopes()[0];
    EXPECT_EQ(check.error, "");
    // The bank's own comparison of the digest, checked separately from the decrypted content
    // below.
    EXPECT_TRUE(check.digestMatches);
    EXPECT_EQ(QString::fromStdString(check.content), request);
}

TEST_F(BankWebSignQrE2E, TheScannedCardsSecondFieldAndFlagGoBackToThePageWithoutAReload)
{
    // The fields are separated by spaces; the second is what the page must receive, without the
    // leading flag or the trailing words.
    frames_ = {filmedCode(QStringLiteral("true QUJDRA== 请到链接地址下载 http://www.tolvbank.com.cn/"))};
    QMXBankWebViewController* screen = open(BankWebPages::qrCodeService);
    // A variable set in the running page is lost on a reload, so finding it again at the end
    // proves that the same page is still there.
    BridgePage::eval(*screen->baseWebView(), QStringLiteral("window.keptState = 'kept'"));
    // backFlag is not used up on the way: it comes back to the page as the callback's second
    // argument.
    raise(screen, QStringLiteral("26"), json({{"name", "recordCallback"}, {"backFlag", "0"}}));
    ASSERT_TRUE(BridgePage::waitCallbacks(1));
    const auto args = BridgePage::callbackArgs();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].at(0).toString(), "QUJDRA==");
    EXPECT_EQ(args[0].at(1).toString(), "0");
    // The callback can arrive while the scanner is still leaving, so the return to the bank screen
    // is waited for separately.
    ASSERT_TRUE(LocalBank::runUntil([&] { return top<QMXBankWebViewController>() == screen; }, 10));
    EXPECT_EQ(LocalBank::shared().getCount(pathOf(BankWebPages::qrCodeService)), 1u);
    EXPECT_EQ(BridgePage::eval(*screen->baseWebView(), QStringLiteral("window.keptState")), "kept");
}

TEST_F(BankWebSignQrE2E, TheNameCardAndTheCashOrderScreensShowThePagesData)
{
    QMXBankWebViewController* screen = open(BankWebPages::qrCodeService);
    raise(screen, QStringLiteral("22"), json({{"name", "青岫测试科技有限公司"}}));
    ASSERT_TRUE(LocalBank::runUntil([&] { return top<QRCardResultViewController>() != nullptr; }, 20));
    auto* card = top<QRCardResultViewController>();
    // The card text is four words, and the second is the name encrypted for the bank and written
    // in base64. Splitting at spaces works because base64 contains none.
    const QStringList words = card->cardName().split(' ');
    ASSERT_EQ(words.size(), 4);
    const auto cipher = testbank::protect::Bytes::unbase64(words[1].toStdString());
    ASSERT_TRUE(cipher);
    // Opened with the bank's own keys, which shows that the name itself was encrypted and not some
    // other form of it.
    EXPECT_EQ(server_.keys().decryptBlocks(*cipher), std::optional<std::string>("青岫测试科技有限公司"));
    // The picture shown reads back as the card text.
    EXPECT_EQ(ZBarImageDecoder(ZBarImageDecoder::Symbologies::QRCodeOnly).firstSymbolText(card->nameCardImage()),
              std::optional<QString>(card->cardName()));
    QImage shot;
    ASSERT_TRUE(LocalBank::runUntil([&] {
        shot = client_.host().grabWindow();
        return !shot.isNull();
    }, 10));
    EXPECT_TRUE(qmxtest::Screens::write(shot, "bank-web-name-card"));

    // Back on the bank screen, the page loads again (22 keeps no reload flag).
    nav_->popViewController(false);
    // The second load is part of the check, and the bridge must be ready again before command 23
    // can be raised on the new page.
    ASSERT_TRUE(LocalBank::runUntil([&] {
        return top<QMXBankWebViewController>() == screen && LocalBank::shared().getCount(pathOf(BankWebPages::qrCodeService)) == 2
               && BridgePage::ready(*screen->baseWebView());
    }, 20));
    // Given as an expression for the screen to evaluate, unlike command 22 above, whose data is
    // JSON text already.
    raise(screen, QStringLiteral("23"),
          QStringLiteral("JSON.stringify({content: 'CASH0001', amount: '800.00', status: '2', "
                         "effective: '2025-12-31', createDate: '2025-12-01'})"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return top<QRCreateResultViewController>() != nullptr; }, 20));
    auto* order = top<QRCreateResultViewController>();
    EXPECT_EQ(order->resultType(), QRCreateResultViewController::kTypeValidDate);
    ASSERT_TRUE(order->cashDataModel());
    EXPECT_EQ(order->cashDataModel()->strCashID(), "CASH0001");
    EXPECT_EQ(order->cashDataModel()->strCashSum(), "800.00");
    EXPECT_EQ(order->cashDataModel()->strCashValidDate(), "2025-12-31");
    // The page gives the status as the string '2'; the model holds it as a number.
    EXPECT_EQ(order->cashDataModel()->cashStatus(), 2);
}

}  // namespace
