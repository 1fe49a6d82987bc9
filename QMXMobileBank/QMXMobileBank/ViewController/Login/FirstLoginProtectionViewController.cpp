/*
 * Builds the device-binding screen in code and runs its exchange with the server in three steps:
 * ask for an SMS code, send the typed code back, then post the bind notice. Each request comes
 * from makeRequest with a Road, and its completion returns through finished, which picks the
 * handler for that step. The challenge reply fills the text and two keys that SubMit needs, so
 * submitting before a good challenge ends in an alert. The typed code reaches SubMit only through
 * textFieldDidEndEditing. The view's own centre marks whether the screen is shifted up for
 * editing.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/FirstLoginProtectionViewController.h"

#include "Kemble_encrypt/KembleReplyDocument.h"
#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/WaitLabel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/YRTCustomBtn.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Device.h"
#include "kit/core/Settings.h"
#include "kit/crypto/Random.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextField.h"


#include <algorithm>

using namespace kit::ui;

namespace {

const QString kAlertTitle = QStringLiteral("温馨提示");
const QString kUnreadable = QStringLiteral("客户端报文解析失败，请重新获取！😭");
const QString kSent = QStringLiteral("短信已成功发送，请注意查收!😄");
const QString kShortCode = QStringLiteral("请输入6位短信验证码");
const QString kNoChallenge = QStringLiteral("请先获取短信验证码");
const QString kRefused = QStringLiteral("短信校验失败，请重新绑定! 😭");
const QString kBindFailed = QStringLiteral("绑定设备失败，请重新绑定！😭");

const QColor kTurquoise(0, 196, 215);
const QColor kGreen(106, 157, 51);
const QColor kOrange(226, 114, 0);

// Where the nib puts the content below the bar.
constexpr double kLogoY = 84;
constexpr double kCaptionY = 170;
constexpr double kCodeFieldY = 220;
constexpr double kCodeFieldHeight = 42;

double screenWidth()
{
    return kit::core::Device::profile().screenWidth;
}

double screenHeight()
{
    return kit::core::Device::profile().screenHeight;
}

QString textOf(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

// Callers assign in a loop over the result, so the last node of a name wins, and a name with no
// node leaves the member as it was.
std::vector<QByteArray> decodedNodes(const KembleReplyDocument& reply, const char* name)
{
    return reply.decodedValues(QString::fromLatin1(name));
}

}  // namespace

FirstLoginProtectionViewController::FirstLoginProtectionViewController() = default;

FirstLoginProtectionViewController::~FirstLoginProtectionViewController()
{
    // A running exchange ends with the screen; so does the wait view it showed.
    for (const auto* r : {messageRequest_.get(), messageRequestSubmit_.get(), messageRequestThird_.get()})
        if (r && r->isLoading())
            QMXHTTPRequest::hideRootWaitView();
}

void FirstLoginProtectionViewController::viewDidLoad()
{
    // The order matters: buildViews makes the logo and code field that creatControl places its
    // views by, and creatControl makes the countdown label that GetCodeLabelAddAction hangs its
    // tap on.
    QMXBaseViewController::viewDidLoad();
    buildViews();
    creatControl();
    initData();
    GetCodeLabelAddAction();
    setTitle(QString::fromUtf8(kTitle));
}

void FirstLoginProtectionViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // The label is null until creatControl has run.
    if (waitLabel_)
        waitLabel_->pauseTimer();
}

// What the nib holds: the scroll view with the logo, the caption, the masked
// number and the code field.
void FirstLoginProtectionViewController::buildViews()
{
    const double w = screenWidth();
    auto scroll = std::make_unique<ScrollView>(QRectF(0, 0, w, screenHeight()));
    scroll->setBackgroundColor(QColor(0xF2, 0xF2, 0xF2));
    // Below the screen's own bar.
    scrollerView_ = static_cast<ScrollView*>(view()->insertSubview(std::move(scroll), 0));

    auto logo = std::make_unique<ImageView>(QRectF((w - 200) / 2, kLogoY, 200, 60));
    logo->setImage(Image::named(QStringLiteral("banklogo.png")));
    logo->setContentMode(ContentMode::ScaleAspectFit);
    logoImage_ = scrollerView_->add(std::move(logo));

    auto caption = std::make_unique<Label>(QRectF(40, kCaptionY, 100, 30));
    caption->setText(QStringLiteral("手机号码："));
    caption->setFont(systemFont(15));
    phone_ = scrollerView_->add(std::move(caption));
    // Starts where the caption ends and stops 40 short of the right edge, in line with the code
    // field: on a width of 320 it is 140 wide and runs from 140 to 280.
    auto number = std::make_unique<Label>(QRectF(140, kCaptionY, w - 180, 30));
    number->setFont(systemFont(15));
    phoneNumber_ = scrollerView_->add(std::move(number));

    auto field = std::make_unique<TextField>(QRectF(40, kCodeFieldY, w - 80, kCodeFieldHeight));
    field->setBackgroundColor(Qt::white);
    field->layer().setBorderColor(QColor(200, 200, 200));
    field->layer().setBorderWidth(1);
    field->layer().setCornerRadius(4);
    field->setFont(systemFont(15));
    field->setPlaceholder(QStringLiteral("6位验证码"));
    field->setKeyboardType(4);
    // The delegate calls do real work here: they cap the length, copy the typed code for SubMit
    // and move the view.
    field->setDelegate(this);
    codeTextField_ = scrollerView_->add(std::move(field));
}

void FirstLoginProtectionViewController::creatControl()
{
    const double w = screenWidth();
    const double h = screenHeight();
    scrollerView_->setFrame(QRectF(0, 0, w, h));
    // A tenth taller than the frame, so the content can scroll even where the controls would fit.
    scrollerView_->setContentSize(QSizeF(w, 1.1 * h));

    // A transparent layer over the whole scroll area that catches taps on empty space and ends
    // editing. It goes in below the logo, and the button and countdown label are added after it,
    // so it does not cover them.
    auto control = std::make_unique<Control>(scrollerView_->frame());
    control->setBackgroundColor(Qt::transparent);
    subscriptions_.push_back(
        control->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ControllOnClick(); }));
    control_ = static_cast<Control*>(scrollerView_->insertSubviewBelow(std::move(control), logoImage_));

    // Both views are placed from the code field. With the field at 220, the button sits at 300 and
    // the countdown at 226; being 30 high in a field of 42, the countdown has 6 free above and
    // below it.
    const double fieldY = codeTextField_->frame().y();
    auto submit = std::make_unique<YRTCustomBtn>(QRectF((w - 260) / 2, fieldY + 80, 260, 45), QStringLiteral("提交"),
                                                 Qt::white, kTurquoise, 15, true, 15, 0, kGreen);
    subscriptions_.push_back(submit->addTarget(ControlEvent::TouchUpInside, [this](Control&) { SubMit(); }));
    submitButton_ = scrollerView_->add(std::move(submit));

    auto countdown = std::make_unique<WaitLabel>(QRectF(180, fieldY + 6, 100, 30), QStringLiteral("获取验证码"),
                                                 Qt::white, kTurquoise, 13, true, 10, 0, Qt::white);
    // Without this the tap recognizer added in GetCodeLabelAddAction would get no touches.
    countdown->setUserInteractionEnabled(true);
    waitLabel_ = scrollerView_->add(std::move(countdown));
}

void FirstLoginProtectionViewController::initData()
{
    // The record is read here once for display, so setDict has to come before the view loads. A
    // missing number gives an empty label.
    phoneNumber_->setText(addXingToString(dict_.value(QStringLiteral("MOBILE_NO")).toString()));
    phoneNumber_->setTextColor(kOrange);
    phone_->setTextColor(kOrange);
}

void FirstLoginProtectionViewController::GetCodeLabelAddAction()
{
    waitLabel_->addGestureRecognizer(std::make_unique<TapGestureRecognizer>([this](GestureRecognizer&) { getCode(); }));
}

QString FirstLoginProtectionViewController::addXingToString(const QString& text)
{
    // Keeps the first three and last four characters and puts four stars between them, whatever
    // the length of the middle: 12345678901 becomes 123****8901. Seven characters or fewer leave
    // no middle to hide, and the text comes back unchanged.
    if (text.size() <= 7)
        return text;
    QString masked = text;
    masked.replace(3, text.size() - 7, QStringLiteral("****"));
    return masked;
}

int FirstLoginProtectionViewController::getRandomNumber(int from, int to)
{
    if (to <= from)
        return from;
    // The added one makes the upper end reachable: 1000000 to 9999999 gives a span of 9000000, and
    // the drawn offset runs from 0 to 8999999. The early return above keeps the difference
    // positive before it is cast to unsigned.
    const auto span = static_cast<std::uint32_t>(to - from) + 1;
    const auto r = kit::crypto::Random::below(span);
    return r ? from + static_cast<int>(*r) : from;
}

QString FirstLoginProtectionViewController::serialText(int number, const QString& userName)
{
    const auto& settings = kit::core::Settings::shared();
    return settings.string(QStringLiteral("bind.serialPrefix")) + QString::asprintf("%d", number) + userName +
           settings.string(QStringLiteral("bind.templateTag"));
}

bool FirstLoginProtectionViewController::hasUsableChallenge() const
{
    // A key that failed to decode is stored as an empty string, so the length test rejects it as
    // well as a key of the wrong size.
    return !isNilStr_.isEmpty() && keyMain_.size() == 24 && keySec_.size() == 24;
}

std::unique_ptr<QMXHTTPRequest> FirstLoginProtectionViewController::makeRequest(const QString& url, Road road)
{
    auto request = QMXHTTPRequest::requestWithURL(url);
    request->setDelegate(this);
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    // The completion holds only a weak pointer to the screen. If the screen is gone by then, the
    // one thing left to do is to take down the wait view, which belongs to no screen.
    auto self = weakFactory_.getWeakPtr();
    request->setCompletionBlock([self, road](QMXHTTPRequest* r) {
        if (auto* s = self.get())
            s->finished(road, r);
        else
            QMXHTTPRequest::hideRootWaitView();
    });
    request->setFailureBlock([](QMXHTTPRequest* r) { QMXHTTPRequest::netFail(r); });
    return request;
}

void FirstLoginProtectionViewController::getCode()
{
    // A second tap during a running request is ignored; going on would replace messageRequest_ and
    // so destroy the request under way.
    if (messageRequest_ && messageRequest_->isLoading())
        return;
    // The countdown starts before the answer is known; challengeFinished pauses it again when the
    // reply is of no use.
    waitLabel_->waitTimes();
    // The time is taken once and kept over repeated requests, because SubMit must pass the same
    // value that the challenge was asked with. responseFinished empties it after a verified code.
    if (timeStr_.isEmpty())
        timeStr_ = Kemble_Encrypt::attemptTime();
    // Read from the record again each time, since a reply may have put another name into
    // userName_.
    userName_ = dict_.value(QStringLiteral("MOBILE_NO")).toString();
    const QString serial = serialText(getRandomNumber(1000000, 9999999), userName_);
    const QString message = Kemble_Encrypt::get_Dynamicpassword(userName_, timeStr_, serial).value_or(QString());
    const QString url = QMXShareUtil::getServerURL(QString()) + QStringLiteral("/getChallengeServlet?kemble_data=") + message;
    messageRequest_ = makeRequest(url, Road::Challenge);
    messageRequest_->start();
    QMXHTTPRequest::showRootWaitView();
}

void FirstLoginProtectionViewController::finished(Road road, QMXHTTPRequest* request)
{
    // Comes before the handlers, so that no alert is shown with the wait view still up.
    QMXHTTPRequest::hideRootWaitView();
    // The notice is answered in JSON and parsed by its own handler; the other two replies are read
    // as a KembleReplyDocument.
    if (road == Road::Notice) {
        noticeFinished(request);
        return;
    }
    // An unreadable body is passed on as a null pointer. The document is local to this call, so
    // the handlers copy what they need and must not keep the pointer.
    const auto reply = KembleReplyDocument::fromBody(request->responseData());
    if (road == Road::Challenge)
        challengeFinished(reply ? &*reply : nullptr);
    else
        responseFinished(reply ? &*reply : nullptr);
}

void FirstLoginProtectionViewController::challengeFinished(const KembleReplyDocument* reply)
{
    // Each challenge reply stands alone: a code and keys of an earlier one
    // cannot answer the challenge the device asked for last.
    isNilStr_.clear();
    keyMain_.clear();
    keySec_.clear();
    if (reply) {
        for (const QByteArray& v : decodedNodes(*reply, "kemble_user_name"))
            userName_ = textOf(v);
        // The main key has to be decoded first, because decoding the second key takes it as an
        // argument.
        for (const QByteArray& v : decodedNodes(*reply, "kemble_key_main"))
            keyMain_ = Kemble_Encrypt::decodeKeymain(v).value_or(QString());
        for (const QByteArray& v : decodedNodes(*reply, "kemble_key_sec"))
            keySec_ = Kemble_Encrypt::decodeKeysec(v, keyMain_).value_or(QString());
        for (const QByteArray& v : decodedNodes(*reply, "kemble_challenge_data"))
            isNilStr_ = textOf(v);
        // The error code and reason are only stored for their getters; the alerts of this screen
        // use fixed texts.
        for (const QByteArray& v : decodedNodes(*reply, "kemble_error_code"))
            errorCode_ = textOf(v);
        for (const QByteArray& v : decodedNodes(*reply, "kemble_error_reason"))
            errorReason_ = textOf(v);
    }
    // A null reply ends here too, since the text and both keys were emptied above.
    if (!hasUsableChallenge()) {
        QMXUtil::showAlert(kAlertTitle, kUnreadable);
        waitLabel_->pauseTimer();
        return;
    }
    QMXUtil::showAlert(kAlertTitle, kSent);
}

void FirstLoginProtectionViewController::SubMit()
{
    // Giving up focus makes textFieldDidEndEditing copy the typed text into challengeData_, which
    // the length check below reads. Without it a code still being edited would be judged by its
    // earlier value.
    if (codeTextField_->isEditing())
        codeTextField_->resignFirstResponder();
    // Only the lower bound is tested; textFieldShouldChangeCharacters keeps typed text from
    // growing past six.
    if (challengeData_.size() < kCodeLength) {
        QMXUtil::showAlert(kAlertTitle, kShortCode);
        return;
    }
    if (messageRequestSubmit_ && messageRequestSubmit_->isLoading())
        return;
    // Without the keys of a challenge there is nothing to answer.
    const auto message = hasUsableChallenge()
                             ? Kemble_Encrypt::submit(passStr_, challengeData_, keyMain_, keySec_, userName_, timeStr_)
                             : std::nullopt;
    // Two cases meet here, no usable challenge and a message that could not be built, and both
    // send the user back to ask for a code.
    if (!message) {
        QMXUtil::showAlert(kAlertTitle, kNoChallenge);
        return;
    }
    const QString url = QMXShareUtil::getServerURL(QString()) + QStringLiteral("/sendResponseServlet?kemble_data=") + *message;
    messageRequestSubmit_ = makeRequest(url, Road::Response);
    messageRequestSubmit_->start();
    QMXHTTPRequest::showRootWaitView();
}

void FirstLoginProtectionViewController::responseFinished(const KembleReplyDocument* reply)
{
    // The verification result decides whether the reply counts as readable. A reply without that
    // node is treated like no reply, and its error fields are not taken over.
    std::vector<QByteArray> results;
    if (reply) {
        for (const QByteArray& v : decodedNodes(*reply, "kemble_user_name"))
            userName_ = textOf(v);
        results = decodedNodes(*reply, "kemble_verification_result");
        for (const QByteArray& v : results)
            verificationResult_ = textOf(v);
        if (!results.empty()) {
            for (const QByteArray& v : decodedNodes(*reply, "kemble_error_code"))
                errorCode_ = textOf(v);
            for (const QByteArray& v : decodedNodes(*reply, "kemble_error_reason"))
                errorReason_ = textOf(v);
        }
    }
    if (results.empty()) {
        QMXUtil::showAlert(kAlertTitle, kUnreadable);
        waitLabel_->pauseTimer();
        return;
    }
    // The text must match exactly; any other value, "TRUE" included, is a refusal.
    if (verificationResult_ == QLatin1String("true")) {
        sendThirdRequset();
        // The challenge is answered: the next attempt starts afresh.
        isNilStr_.clear();
        // With the time empty, the next getCode takes a new one. With the keys empty, a further
        // SubMit stops at the alert asking for a code. The notice already started uses none of
        // these values.
        timeStr_.clear();
        keyMain_.clear();
        keySec_.clear();
        return;
    }
    // A refusal leaves the challenge, its time and its keys in place; they are replaced when the
    // next challenge reply arrives.
    QMXUtil::showAlert(kAlertTitle, kRefused);
    waitLabel_->pauseTimer();
}

void FirstLoginProtectionViewController::sendThirdRequset()
{
    // As in getCode, a running notice must not be replaced by a second one.
    if (messageRequestThird_ && messageRequestThird_->isLoading())
        return;
    const QString body = QMXJSON::JSONRepresentation(QVariantMap{{QStringLiteral("{}"), QStringLiteral("{}")}})
                             .value_or(QString());
    messageRequestThird_ = makeRequest(QMXShareUtil::getServerURL(QString::fromLatin1(kBindNoticePath)), Road::Notice);
    messageRequestThird_->appendPostData(body.toUtf8());
    messageRequestThird_->start();
    QMXHTTPRequest::showRootWaitView();
}

void FirstLoginProtectionViewController::noticeFinished(QMXHTTPRequest* request)
{
    // A missing response text is parsed as an empty string and, like anything that is not a JSON
    // object, ends in the binding-failed alert.
    const QVariant reply = QMXJSON::JSONValue(request->responseString().value_or(QString()));
    if (reply.typeId() != QMetaType::QVariantMap) {
        QMXUtil::showAlert(kAlertTitle, kBindFailed);
        return;
    }
    const QVariantMap map = reply.toMap();
    const QVariant status = map.value(QStringLiteral("status"));
    // The status must be the string "1"; a JSON number 1 fails the type test and is handled as a
    // refusal.
    if (status.typeId() == QMetaType::QString && status.toString() == QLatin1String("1")) {
        if (DrovaneController* sidebar = sidebarController())
            sidebar->hideSidebarViewController(false);
        loginsucFunction();
        return;
    }
    // A refusal says why; the user is not left without a word.
    const QVariant message = map.value(QStringLiteral("message"));
    // A message that is absent, empty or not a string falls back to the fixed text.
    const QString text = message.typeId() == QMetaType::QString ? message.toString() : QString();
    QMXUtil::showAlert(kAlertTitle, text.isEmpty() ? kBindFailed : text);
}

void FirstLoginProtectionViewController::loginsucFunction()
{
    // The flag is set before the pop, so it is in place when the screen underneath returns.
    QMXMBankGlobal::sharedData().setGotoBankWeb(true);
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

double FirstLoginProtectionViewController::centreYWhileEditing() const
{
    // This value is both the target of the upward move and the mark that the view is up: two
    // methods compare the centre with it exactly, so it must be computed only here. On a height of
    // 800 it is 300, against a resting centre of 400.
    return screenHeight() / 2 - 100;
}

void FirstLoginProtectionViewController::moveCentre(const QPointF& centre, double duration)
{
    // The animation holds a weak view, so it does nothing if the view is gone when it runs.
    auto weakView = view()->weak();
    View::animate(duration, [weakView, centre] {
        if (View* v = weakView.get())
            v->setCenter(centre);
    });
}

void FirstLoginProtectionViewController::moveCentreBack()
{
    moveCentre(QPointF(screenWidth() / 2, screenHeight() / 2), 0.25);
}

void FirstLoginProtectionViewController::textFieldDidBeginEditing(TextField&)
{
    // Skips the move when the view is already up.
    if (view()->center().y() != centreYWhileEditing())
        moveCentre(QPointF(view()->center().x(), centreYWhileEditing()), 0.35);
}

bool FirstLoginProtectionViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    moveCentreBack();
    return true;
}

bool FirstLoginProtectionViewController::textFieldShouldChangeCharacters(TextField& field, TextRange range,
                                                                         const QString& replacement)
{
    const qsizetype now = field.text().size();
    // The range is cut to the text before use, so a start or length beyond its end cannot distort
    // the count.
    const qsizetype from = std::clamp<qsizetype>(range.location, 0, now);
    const qsizetype replaced = std::clamp<qsizetype>(range.length, 0, now - from);
    // Accepts the edit if the result has at most six characters. With six present, typing one more
    // gives 7 and is refused, while typing over one selected character gives 6 and is allowed.
    return now + replacement.size() - replaced < kCodeLength + 1;
}

void FirstLoginProtectionViewController::textFieldDidEndEditing(TextField& field)
{
    // Both members get the same text, and SubMit passes both on to the encryption call.
    passStr_ = field.text();
    challengeData_ = passStr_;
    moveCentreBack();
}

void FirstLoginProtectionViewController::ControllOnClick()
{
    // A centre elsewhere means the view is not shifted for editing, so the tap has nothing to
    // undo.
    if (view()->center().y() != centreYWhileEditing())
        return;
    moveCentreBack();
    view()->endEditing(true);
}
