/*
 * Runs one PIN-protected signing, from the message to a Base64 PKCS#7 result. QWVdoSign keeps the
 * main loop turning while worker threads talk to the key: Initdosign reads and checks the
 * certificate and puts up the PIN dialog, and its OK button starts beginDoSign, which verifies the
 * PIN, signs and encodes. Each way out stores QWVResponseCode first and then sets end1_, which
 * ends the wait. Views are touched on the main thread only, so workers hand such steps over and
 * wait for them.
 */
#include "ZozurEvoLib/QWVdoSignViewController.h"

#include "ZozurEvoLib/MyAlertView.h"
#include "ZozurEvoLib/QWVCallDelegate.h"
#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/QWVPublicMethods.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVPasswordTextField.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVSafeKeyboard.h"
#include "ZozurEvoLib/ZozurEvoLibFun.h"
#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVSignCommand.h"
#include "ZozurEvoLib/baseAPI/QWVStatusWord.h"
#include "ZozurEvoLib/baseAPI/p7sign/PKCS7Encode.h"
#include "kit/core/Device.h"
#include "kit/core/Paths.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <mbedtls/x509_crt.h>

namespace {

constexpr std::int32_t code(QWVApiCode c)
{
    return static_cast<std::int32_t>(QWVValue(c));
}

constexpr std::uint32_t kMinPin = 8;
constexpr std::uint32_t kMaxPin = 14;
const QColor kLineGrey(198, 198, 198);
const QColor kBlue(0, 123, 246);

// The cache's failures as the signing reports them.
std::int32_t cacheResult(std::uint32_t r)
{
    // The same failure can arrive as an API or a library value, so both are tested where both
    // exist; whatever is not listed becomes a communication error.
    if (r == QWVValue(QWVApiCode::NoKey))
        return code(QWVApiCode::NoKey);
    if (r == QWVValue(QWVApiCode::PinLocked) || r == QWVValue(QWVLibraryCode::PinLocked))
        return code(QWVApiCode::PinLocked);
    if (r == QWVValue(QWVApiCode::TimeOut))
        return code(QWVApiCode::TimeOut);
    if (r == QWVValue(QWVApiCode::NoCertificate) || r == QWVValue(QWVLibraryCode::NoCertificate))
        return code(QWVApiCode::NoCertificate);
    if (r == QWVValue(QWVApiCode::LowBattery) || r == QWVValue(QWVLibraryCode::LowBattery))
        return code(QWVApiCode::LowBattery);
    return code(QWVApiCode::CommunicationError);
}

// 0, or the certificate's failure: unparsable, expired, not yet valid.
std::int32_t certificateResult(const _PUBLIC_INFO_ST& info)
{
    mbedtls_x509_crt crt;
    // Initialised before any test, so the free at the end is valid even when the length check
    // skips the parser.
    mbedtls_x509_crt_init(&crt);
    std::int32_t r = 0;
    // certLen is checked against the bytes really held, or the parser would read past the array.
    if (info.cert.size() < qsizetype(info.certLen)
        || mbedtls_x509_crt_parse_der(&crt, reinterpret_cast<const unsigned char*>(info.cert.constData()), info.certLen)
               != 0)
        r = code(QWVApiCode::OperationFailed);
    else if (mbedtls_x509_time_is_past(&crt.valid_to))
        r = code(QWVApiCode::CertificateExpired);
    else if (mbedtls_x509_time_is_future(&crt.valid_from))
        r = code(QWVApiCode::CertificateNotYetValid);
    mbedtls_x509_crt_free(&crt);
    return r;
}

// Maps the key's and the library's results of Sign to API codes; unlisted values become a
// communication error.
std::int32_t signResult(std::uint32_t r)
{
    if (r == QWVValue(QWVStatusWord::WrongData) || r == QWVValue(QWVLibraryCode::BadArgument))
        return code(QWVApiCode::InvalidArgument);
    if (r == QWVValue(QWVLibraryCode::Cancelled))
        return code(QWVApiCode::Cancelled);
    if (r == QWVValue(QWVLibraryCode::TimeOut))
        return code(QWVApiCode::TimeOut);
    // The key pulled out while it signs or waits for its button.
    if (r == QWVValue(QWVLibraryCode::NoDevice))
        return code(QWVApiCode::NoKey);
    return code(QWVApiCode::CommunicationError);
}

// An upper bound of the Base64 SignedData's length with its terminator: the
// certificate, message and signature, the fixed structure around them.
std::uint64_t resultBound(const _PUBLIC_INFO_ST& info, std::uint32_t messageLen)
{
    constexpr std::uint64_t kStructure = 256;
    // The sum is made in 64 bits so large lengths cannot wrap. A certificate of 1000, a message of
    // 500 and a modulusLen of 128, raised to 256, give 1000 + 500 + 256 + 256 = 2012.
    const std::uint64_t der = std::uint64_t(info.certLen) + messageLen + std::max<std::uint32_t>(info.modulusLen, 256)
                              + kStructure;
    // Base64 makes 4 characters of each 3 bytes begun, plus the terminator: 2012 bytes give 671 *
    // 4 + 1 = 2685.
    return (der + 2) / 3 * 4 + 1;
}

}  // namespace

QWVdoSignViewController::QWVdoSignViewController() = default;

// Destroying a std::thread that is still joinable ends the process, so each remaining worker is
// joined here.
QWVdoSignViewController::~QWVdoSignViewController()
{
    removeDialog();
    for (std::thread& t : workers_)
        if (t.joinable())
            t.join();
}

void QWVdoSignViewController::registerAsSignFlow()
{
    QWVPublicMethods::installSignUi();
    // The maker builds a new controller on each call, so separate flows share no dialog or PIN.
    QWVSignFlow::setMaker([] { return std::unique_ptr<QWVSignFlow>(std::make_unique<QWVdoSignViewController>()); });
}

int QWVdoSignViewController::QWVdoSign(const QString& message, QString* signResult)
{
    QWVCallDelegate::adoptCurrentThreadAsMain();
    // The state is reset before the worker starts, since the worker may already set the code and
    // end1_ while this thread goes on.
    end1_ = 0;
    QWVResponseCode = 0;
    QWVSignOri_.fill('\0');
    QWVSignOri_ = message.toUtf8();
    QWVSignResult_.clear();
    workers_.emplace_back([this] { Initdosign(); });
    QWVCallDelegate::runMainUntil([this] { return end1_.load() != 0; }, [this] { endForQuit(); });
    // A worker may still be returning after it set end1_. Joining first means nothing writes the
    // code or the result while they are read below.
    for (std::thread& t : workers_)
        t.join();
    workers_.clear();
    QWVSignOri_.fill('\0');
    QWVSignOri_.clear();
    const std::int32_t r = QWVResponseCode.load();
    // The caller's string is written on success only and may be null.
    if (r == 0 && signResult)
        *signResult = QString::fromLatin1(QWVSignResult_);
    return r;
}

// The common way out for workers. The order matters: once end1_ is set, QWVdoSign stops waiting
// and reads the code.
void QWVdoSignViewController::end(std::int32_t code)
{
    QWVResponseCode = code;
    hideInprogress();
    returnSignResult();
}

void QWVdoSignViewController::returnSignResult()
{
    QWVCallDelegate::performOnMainAndWait([this] { end1_ = 1; });
}

void QWVdoSignViewController::showInprogress(const QString& text)
{
    QWVCallDelegate::performOnMainAndWait([text] { QWVPublicMethods::showInprogress(text, nullptr); });
}

void QWVdoSignViewController::hideInprogress()
{
    QWVCallDelegate::performOnMainAndWait(&QWVPublicMethods::hideInprogressSign);
}

// First worker. A failure goes through end(); on success it returns with end1_ still 0, and the
// dialog's buttons carry the flow on.
void QWVdoSignViewController::Initdosign()
{
    showInprogress(QStringLiteral("正在初始化..."));
    // A message beyond the buffer is refused before the key is asked anything.
    if (std::uint32_t(QWVSignOri_.size()) > kMessageCapacity)
        return end(code(QWVApiCode::InvalidArgument));
    pPublic_info_ = _PUBLIC_INFO_ST();
    const std::uint32_t r = cacheKeyInfo(&pPublic_info_, true, 0, QString::fromStdString(QWVPublicMethods::dataFilePath()));
    if (r != 0)
        return end(cacheResult(r));
    // Checked before the dialog, so an expired certificate ends the call without asking for a PIN.
    if (const std::int32_t c = certificateResult(pPublic_info_); c != 0)
        return end(c);
    hideInprogress();
    bool shown = false;
    // Capturing the local by reference is sound because this call waits until the lambda has run.
    QWVCallDelegate::performOnMainAndWait([this, &shown] { shown = customAlertView(); });
    if (!shown)
        end(code(QWVApiCode::Unclassified));
}

// Builds the whole dialog detached and adds it to the root view as the last step, so a false
// return leaves nothing on screen. Must run on the main thread.
bool QWVdoSignViewController::customAlertView()
{
    kit::ui::Window* window = kit::ui::Application::shared().keyWindow();
    kit::ui::ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root)
        return false;
    const auto& screen = kit::core::Device::profile();
    auto bg = std::make_unique<kit::ui::View>(QRectF(0, 0, screen.screenWidth, screen.screenHeight));
    bg->setUserInteractionEnabled(true);
    bg->setBackgroundColor(QColor(0, 0, 0, 153));

    const double w = screen.screenWidth - 40;
    constexpr double h = 140;
    auto box = std::make_unique<kit::ui::View>(QRectF(20, 145, w, h));
    box->setBackgroundColor(Qt::white);
    box->layer().setCornerRadius(6);

    auto title = std::make_unique<kit::ui::Label>(QRectF(0, 20, w, 20));
    title->setText(QStringLiteral("请输入UKey密码"));
    title->setTextAlignment(kit::ui::TextAlignment::Center);
    title->setFont(kit::ui::systemFont(18, true));
    box->add(std::move(title));

    auto field = std::make_unique<QWVPasswordTextField>(QRectF(20, 55, w - 40, 25));
    field->layer().setBorderWidth(1);
    field->layer().setBorderColor(Qt::black);
    field->setReturnKeyType(9);  // Done
    field->setTag(kPinFieldTag);
    field->setPlaceholder(QStringLiteral("8至14位字母或数字"));
    field->setMaxTextLength(kMaxPin);
    // The view tree owns the field and may outlive the controller, so the callback goes through a
    // weak pointer; the buttons do the same.
    field->setActionForTextLengthChanged([weak = weakFactory_.getWeakPtr()](QWVPasswordTextField& f) {
        if (auto* self = weak.get())
            self->getTheTextFieldLength(f);
    });
    // tf0_, like the button and keyboard pointers, only borrows from the view tree and is valid
    // until removeDialog.
    tf0_ = box->add(std::move(field));

    auto line = std::make_unique<kit::ui::View>(QRectF(0, h - 41, w, 1));
    line->setBackgroundColor(kLineGrey);
    box->add(std::move(line));
    auto split = std::make_unique<kit::ui::View>(QRectF(w / 2, h - 40, 1, 40));
    split->setBackgroundColor(kLineGrey);
    box->add(std::move(split));

    auto button = [&](const QRectF& frame, const QString& text) {
        auto b = std::make_unique<kit::ui::Button>(frame);
        b->setTitle(text);
        b->setTitleColor(kBlue);
        b->setTitleColor(Qt::gray, kit::ui::ControlState::Disabled);
        b->titleLabel()->setFont(kit::ui::systemFont(17, true));
        return box->add(std::move(b));
    };
    cancelBtn_ = button(QRectF(0, h - 40, w / 2, 40), QStringLiteral("取消"));
    okBtn_ = button(QRectF(w / 2 + 1, h - 40, w / 2 - 1, 40), QStringLiteral("确定"));
    okBtn_->setEnabled(false);
    auto weak = weakFactory_.getWeakPtr();
    targets_.push_back(cancelBtn_->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto* self = weak.get())
            self->cancelBtnClicked();
    }));
    targets_.push_back(okBtn_->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto* self = weak.get())
            self->okBtnClicked();
    }));

    // The PIN pad stands where the phone's keyboard would.
    auto pad = std::make_unique<QWVSafeKeyboard>(*tf0_);
    // On failure the box dies with this function, so the pointers into it are cleared before
    // returning.
    if (!pad->rebuildPads()) {
        targets_.clear();
        tf0_ = nullptr;
        okBtn_ = nullptr;
        cancelBtn_ = nullptr;
        return false;
    }
    pad->setFrame(QRectF(0, screen.screenHeight - QWVSafeKeyboard::kKeyboardHeight, screen.screenWidth,
                         QWVSafeKeyboard::kKeyboardHeight));
    keyboard_ = pad.get();
    bg->add(std::move(box));
    bg->add(std::move(pad));
    // Held weakly, since the root view owns it. A null bgView_ is how the handlers know that no
    // dialog is up.
    bgView_ = root->view()->addSubview(std::move(bg))->weak();
    return true;
}

void QWVdoSignViewController::getTheTextFieldLength(QWVPasswordTextField& field)
{
    // Seven characters keep OK disabled and eight enable it; the upper limit of 14 is set on the
    // field itself.
    if (okBtn_)
        okBtn_->setEnabled(field.length() >= kMinPin);
}

// May be called with no dialog up. The borrowed pointers are cleared before the views go, because
// removal can destroy what they point to.
void QWVdoSignViewController::removeDialog()
{
    targets_.clear();
    tf0_ = nullptr;
    keyboard_ = nullptr;
    okBtn_ = nullptr;
    cancelBtn_ = nullptr;
    if (kit::ui::View* bg = bgView_.get(); bg && bg->superview()) {
        bg->endEditing(true);
        bg->removeFromSuperview();
    }
    bgView_.reset();
}

void QWVdoSignViewController::cancelBtnClicked()
{
    // A second tap, or one after OK, finds no dialog and must not overwrite the result.
    if (!bgView_)
        return;
    removeDialog();
    QWVResponseCode = code(QWVApiCode::Cancelled);
    // Set directly, without returnSignResult, as this already runs on the main thread.
    end1_ = 1;
}

void QWVdoSignViewController::endForQuit()
{
    // The dialog goes as its cancel would; a running step has its transfer
    // stopped and ends with that.
    if (bgView_)
        cancelBtnClicked();
    else
        QWVKeyTransport::stopTransmit();
}

void QWVdoSignViewController::okBtnClicked()
{
    if (!bgView_ || !tf0_)
        return;
    auto pin = std::make_unique<QWVPinEntry::PlainText>();
    // The PIN must be read before removeDialog, which drops the field.
    const bool read = tf0_->plainText(*pin);
    removeDialog();
    // The length is tested again on the text really read; a failed read is reported as a wrong
    // length too.
    if (!read || pin->size() < kMinPin || pin->size() > kMaxPin) {
        QWVResponseCode = code(QWVApiCode::WrongPinLength);
        end1_ = 1;
        return;
    }
    // Stored before the worker starts, because beginDoSign reads pin_ without a lock.
    pin_ = std::move(pin);
    workers_.emplace_back([this] { beginDoSign(); });
}

// Second worker. The order is fixed: PINInfoInit supplies the blob and challenge that VerifyPIN
// needs, and Sign follows only a verified PIN. Each exit drops pin_ before end() is called.
void QWVdoSignViewController::beginDoSign()
{
    showInprogress(QStringLiteral("正在签名..."));
    std::uint8_t tries = 0;
    std::uint8_t orientation = 0;
    std::uint8_t blob[QWV_BLOB_CAPACITY] = {};
    // The lengths go in as capacities, and VerifyPIN takes them as PINInfoInit leaves them.
    std::uint32_t blobLen = sizeof blob;
    std::uint8_t challenge[16] = {};
    std::uint32_t challengeLen = sizeof challenge;
    const std::uint32_t info = PINInfoInit(&tries, &orientation, blob, &blobLen, challenge, &challengeLen, true);
    if (info != 0) {
        pin_.reset();
        return end(ZozurEvoLibFun::pinInfoResult(info));
    }
    QWV_gPINRetrys = tries;
    QWVSignSwitchIsOn = orientation != 0 ? 1 : 0;

    const std::uint32_t verified = VerifyPIN(reinterpret_cast<const std::uint8_t*>(pin_->data()),
                                             std::uint32_t(pin_->size()), blob, blobLen, challenge, challengeLen);
    pin_.reset();  // wiped
    if (const std::int32_t c = ZozurEvoLibFun::pinResult(verified, false); c != 0)
        return end(c);

    const auto messageLen = std::uint32_t(QWVSignOri_.size());
    // The result must fit before the key is asked to sign.
    if (resultBound(pPublic_info_, messageLen) > kResultCapacity) {
        QWVSignOri_.fill('\0');
        return end(code(QWVApiCode::InvalidArgument));
    }
    std::uint8_t signature[QWV_SIGNATURE_CAPACITY] = {};
    std::uint32_t signatureLen = sizeof signature;
    // Taken before the fill, because Sign and PKCS7Encode both need the text; filling detaches
    // QWVSignOri_ and leaves this copy intact.
    const QByteArray message = QWVSignOri_;
    QWVSignOri_.fill('\0');  // the key has been asked to sign
    const std::uint32_t s = Sign(&pPublic_info_, reinterpret_cast<const std::uint8_t*>(message.constData()),
                                 messageLen, QWV_SIGN_KIND, signature, &signatureLen);
    if (s != 0)
        return end(signResult(s));

    QByteArray out(kResultCapacity, '\0');
    std::uint32_t outLen = kResultCapacity;
    const std::uint32_t p = PKCS7Encode(reinterpret_cast<const std::uint8_t*>(pPublic_info_.cert.constData()),
                                        pPublic_info_.certLen, QWV_SIGN_KIND,
                                        reinterpret_cast<const std::uint8_t*>(message.constData()), messageLen,
                                        signature, signatureLen, out.data(), &outLen);
    if (p != 0)
        return end(code(QWVApiCode::Unclassified));
    // The buffer was made at full capacity, so it is cut to the length the encoder reported.
    out.truncate(outLen);
    // Stored before end(0), since the caller's thread copies it once the wait is over.
    QWVSignResult_ = out;
    end(0);
}
