/*
 * Signs a person in with a certificate key and keeps the session that results. listener reads two
 * numbers from the certificate's subject into the fields, check has the key sign a message made of
 * them, and login posts the encrypted record. loginFinished then hands the reply either to device
 * binding or to loginsucFunction, which stores the session and opens the welcome page; ExitSafely
 * takes that session down again. listener has to succeed before check can go on. The screen is
 * reached only through delegate_, tested before each call.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginModel.h"

#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Common/QMXDevice.h"
#include "QMXLibrary/QMXHTTPRequest/QMXCryptHttpRequest.h"
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "QMXMobileBank/Share/Util/QMXWebSessionCookies.h"
#include "ZozurEvoLib/HarrowKey.h"
#include "ZozurEvoLib/QWVCertInfo.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/core/UserDefaults.h"

#include <cstring>

namespace {

const QString kTitle = QStringLiteral("温馨提示");

QString fieldText(const char* field, std::size_t size)
{
    // The length is bounded by the array, so a field filled to its last byte without a terminator
    // is not read past its end.
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, size)));
}

}  // namespace

std::optional<QMXLoginModel::Numbers> QMXLoginModel::numbersFromSubject(const QString& subject)
{
    // The numbers are in the third part between @ signs, split by a bar: "a@b@1001|02@c" gives
    // 1001 and 02. Further parts on either level are ignored, while a missing or empty number
    // makes the whole subject unusable.
    const QStringList parts = subject.split(u'@');
    if (parts.size() < 3)
        return std::nullopt;
    const QStringList numbers = parts[2].split(u'|');
    if (numbers.size() < 2 || numbers[0].isEmpty() || numbers[1].isEmpty())
        return std::nullopt;
    // The numbers go into the signed message's markup as they stand.
    for (const QString& n : {numbers[0], numbers[1]})
        if (n.contains(u'<') || n.contains(u'>') || n.contains(u'&'))
            return std::nullopt;
    return Numbers{numbers[0], numbers[1]};
}

QString QMXLoginModel::loginMessage(const QString& customerNo, const QString& userNo)
{
    // Both numbers go in through one arg call, so a percent sign inside the first cannot be taken
    // for a placeholder of the second.
    return QStringLiteral("<message><data>customerId:\"+customerId+\"userId:\"+userId+\"</data><show>"
                          "业务名称:青岫企业版手机银行登录;企业客户号:%1;用户编号:%2</show></message>")
        .arg(customerNo, userNo);
}

QMXLoginModel::QMXLoginModel() = default;

QMXLoginModel::~QMXLoginModel()
{
    // The running login ends with the model; the wait view it showed goes too.
    if (requestOfLogin_ && requestOfLogin_->isLoading())
        QMXHTTPRequest::hideRootWaitView();
}

void QMXLoginModel::fieldsChanged()
{
    if (auto* d = delegate_.get())
        d->loginFieldsChanged(*this);
}

bool QMXLoginModel::listener()
{
    // The model may be destroyed while the key is being read, so a weak pointer is taken first and
    // tested before any member is touched.
    auto self = weakFactory_.getWeakPtr();
    QMXHTTPRequest::showRootWaitView();
    _CERT_INFO_ info;
    std::memset(&info, 0, sizeof info);
    const auto result = ZozurEvoLib::getCertInfo(&info);
    // The error is fetched directly after the failed call, before another library call can change
    // it.
    if (!result)
        HarrowKey::errorCodes(ZozurEvoLib::lastError());
    // Comes before the test of self, because the wait view has to go even when the model no longer
    // exists.
    QMXHTTPRequest::hideRootWaitView();
    if (!result || !self)
        return false;
    const auto numbers = numbersFromSubject(fieldText(info.subject, sizeof info.subject));
    if (!numbers) {
        // A subject without both numbers is a certificate we cannot read:
        // nothing of an earlier key may stay to be signed in with.
        passStr_.clear();
        clearTxtFiledContent();
        QMXUtil::showAlert(kTitle, QStringLiteral("无法识别KEY中的证书"));
        return false;
    }
    // The customer number is stored twice: userName_ belongs to the visible fields and is emptied
    // with them, while passStr_ goes into the signed message and can serve as the login name.
    // password_ holds the user number.
    userName_ = numbers->customerNo;
    passStr_ = numbers->customerNo;
    password_ = numbers->userNo;
    fieldsChanged();
    // A sign-in with this key is near, and its welcome page needs the pages'
    // profile: readied now, after the panel has drawn the numbers, while the
    // person reads them, rather than between the signature and the page.
    kit::core::RunLoop::main().post([] { QMXWebSessionCookies::prepare(); });
    return true;
}

void QMXLoginModel::clearTxtFiledContent()
{
    // passStr_ is not emptied here; a caller that wants the customer number gone as well, such as
    // listener, clears it itself.
    password_.clear();
    checkCode_.clear();
    userName_.clear();
    fieldsChanged();
}

void QMXLoginModel::check()
{
    // The fields are empty when no key has been read or after a refused login, so the key must be
    // read again first.
    if (userName_.isEmpty() || password_.isEmpty()) {
        QMXUtil::showAlert(kTitle, QStringLiteral("请重新插入KEY"));
        return;
    }
    // Kept in a member because loginInfo sends the message along with its signature; the two must
    // come from the same attempt.
    originData_ = loginMessage(passStr_, password_);
    auto self = weakFactory_.getWeakPtr();
    int tries = 0;
    const auto signature = ZozurEvoLib::SafeSign(originData_, &tries);
    // Signing can outlast the model, so nothing of it is touched before this test.
    if (!self)
        return;
    if (signature) {
        signResult_ = *signature;
        login();
        return;
    }
    const QString code = ZozurEvoLib::lastError();
    // This one code ends the attempt without a message.
    if (code == QLatin1String("7"))
        return;
    signErrorTimer_ = std::make_unique<kit::core::Timer>(kSignErrorPause, false, [this, code, tries] {
        signErrorTimer_.reset();
        HarrowKey::errorCode(code, tries);
    });
}

QMXLoginInfo QMXLoginModel::loginInfo() const
{
    QMXLoginInfo info;
    const auto remembered = QMXUtil::loadUserNameCache();
    // A remembered user name takes precedence; the customer number from the certificate is used
    // only when none is stored or it is empty.
    info.loginId = remembered && !remembered->isEmpty() ? *remembered : passStr_;
    info.passWord = password_;
    // The picture code is sent only while the global security flag is set; otherwise the field
    // keeps its default, even if something was typed.
    if (QMXMBankGlobal::sharedData().isShowSecurity())
        info.imageCode = checkCode_;
    info.loginType = QString::asprintf("%d", kit::core::UserDefaults::standard().boolValue("userLoginType") ? 1 : 0);
    info.client_Imei = QMXUtil::getDeviceNumber();
    info.clientOsType = QStringLiteral("iPhone");
    info.appVsesion = QMXUtil::GetAppVersion();
    info.lastDevice = QMXDevice::modeTypeName().value_or(QStringLiteral(""));
    info.systemVersion = kit::core::Device::profile().systemVersion;
    info.originData = originData_;
    info.SignResult = signResult_;
    return info;
}

void QMXLoginModel::login()
{
    // The record is built and encrypted before any request exists, so a failure here leaves an
    // earlier request untouched.
    const auto envelope = QMXUtil::getFinalStringWithString(loginInfo().toString());
    if (!envelope) {
        // Without its key the record cannot be opened by the bank: nothing is sent.
        QMXUtil::showAlert(kTitle, QStringLiteral("登录信息加密失败，请稍后再试"));
        return;
    }
    const QString url = QMXShareUtil::getServerURL(QStringLiteral("login.do"));
    auto request = QMXCryptHttpRequest::requestWithURL(url);
    QMXUtil::showLog([&] { return QStringLiteral("登录请求URL") + url; });
    request->appendPostData(envelope->toUtf8());
    request->setDelegate(this);
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    // As the user may leave during the exchange, the completion checks a weak pointer and
    // otherwise only hides the wait view.
    auto self = weakFactory_.getWeakPtr();
    request->setCompletionBlock([self](QMXHTTPRequest* r) {
        if (auto* m = self.get())
            m->loginFinished(r);
        else
            QMXHTTPRequest::hideRootWaitView();
    });
    request->setFailureBlock([](QMXHTTPRequest* r) { QMXHTTPRequest::netFail(r); });
    // The request is stored before it starts, so that it outlives this function; a previous login
    // request is released here.
    requestOfLogin_ = std::move(request);
    requestOfLogin_->start();
    QMXHTTPRequest::showRootWaitView();
}

void QMXLoginModel::loginFinished(QMXHTTPRequest* request)
{
    QMXHTTPRequest::hideRootWaitView();
    const QVariant reply = QMXJSON::JSONValue(request->responseString().value_or(QString()));
    if (reply.typeId() != QMetaType::QVariantMap) {
        QMXUtil::showAlert(kTitle, QStringLiteral("服务器异常"));
        return;
    }
    const QVariantMap map = reply.toMap();
    const QVariant status = map.value(QStringLiteral("status"));
    // Only the string "1" counts as success; a numeric 1 goes down the refusal path.
    if (status.typeId() == QMetaType::QString && status.toString() == QLatin1String("1")) {
        const QVariantMap result = map.value(QStringLiteral("result")).toMap();
        // The phone is bound first; the binding sets up no session.
        if (needsBinding(result)) {
            // Ends the login without a session: loginsucFunction is not reached from here.
            if (auto* d = delegate_.get())
                d->gotoFirstLoginProtectionViewController(result);
            return;
        }
        loginsucFunction(result);
        return;
    }
    const QVariant message = map.value(QStringLiteral("message"));
    // With the fields emptied, check asks for the key until listener has filled them again.
    clearTxtFiledContent();
    QMXUtil::showAlert(kTitle, message.typeId() == QMetaType::QString ? message.toString() : QStringLiteral(""));
}

bool QMXLoginModel::needsBinding(const QVariantMap& result)
{
    // Either flag is enough, but it must be the string "1"; a missing flag or a number does not
    // ask for binding.
    for (const char* flag : {"ISFIRSTLOGIN", "ISBINDMOBILEAGAIN"}) {
        const QVariant v = result.value(QString::fromLatin1(flag));
        if (v.typeId() == QMetaType::QString && v.toString() == QLatin1String("1"))
            return true;
    }
    return false;
}

void QMXLoginModel::loginsucFunction(const QVariantMap& result)
{
    // The delegate is fetched anew for each call, since the call before may have ended it.
    if (auto* d = delegate_.get())
        d->hideSidebar();
    const auto session = QMXLoginSession::initWithDict(result);
    if (auto* d = delegate_.get())
        d->writeLoginInfo(*session);
    // The serial number is removed when the session has none, so that the one from an earlier
    // sign-in does not stay behind.
    auto& defaults = kit::core::UserDefaults::standard();
    if (session->Key_Seral_No)
        defaults.set(QStringLiteral("KEY_SERIAL_NO"), *session->Key_Seral_No);
    else
        defaults.remove(QStringLiteral("KEY_SERIAL_NO"));
    defaults.synchronize();
    // The session is in place before the cookies are handed over and before the view is shown
    // again.
    QMXShareUtil::setSession(session);
    // The pages must carry the session before the welcome page loads.
    QMXWebSessionCookies::handOver();
    if (auto* d = delegate_.get())
        d->reshowView();
    if (auto* d = delegate_.get())
        d->openBankPage(QString::fromLatin1(kWelcomePage));
}

void QMXLoginModel::ExitSafely()
{
    auto request = QMXCryptHttpRequest::requestWithURL(QMXShareUtil::getServerURL(QStringLiteral("loginOut.do")));
    request->setDelegate(this);
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    // Whatever the server answers, the client has signed out already.
    request->setCompletionBlock([](QMXHTTPRequest*) {});
    request->setFailureBlock([](QMXHTTPRequest*) {});
    // Held in a member, because the request is still running when this method returns.
    requestOfLoginOut_ = std::move(request);
    requestOfLoginOut_->start();
    // The cookies and the session are dropped only after the request has started, and without
    // waiting for its answer. The view is redrawn after that, so it finds no session.
    QMXWebSessionCookies::withdraw();
    QMXShareUtil::setSession(nullptr);
    if (auto* d = delegate_.get())
        d->reshowView();
    if (auto* d = delegate_.get())
        d->hiddenImageCode();
    // From here on loginInfo leaves the picture code out.
    QMXMBankGlobal::sharedData().setIsShowSecurity(false);
}

QString QMXLoginModel::imageCodeURL()
{
    return QMXShareUtil::getServerURL(QStringLiteral("common/ImageCode.do"));
}

void QMXLoginModel::imageCodeButtonPressed(kit::ui::Button& button)
{
    NetImageLoader::of(button).asynchronousLoadImage(imageCodeURL(), QStringLiteral(""), QStringLiteral(""));
}
