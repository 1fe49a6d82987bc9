#include "ZozurEvoLib/ZozurEvoLib.h"

#include "ZozurEvoLib/QWVExceptionHandler.h"
#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/QWVSignFlow.h"
#include "ZozurEvoLib/ZozurEvoLibFun.h"
#include "ZozurEvoLib/baseAPI/QWVApiCode.h"

#include <cstdio>

namespace {

constexpr std::int32_t code(QWVApiCode c)
{
    return static_cast<std::int32_t>(QWVValue(c));
}

// The guards in their order; false (with the code stored) stops the call.
bool admitted(bool argumentsGood)
{
    if (!QWVExceptionHandler::getMicrophoneGranted()) {
        QWVErrorCode = code(QWVApiCode::MicrophoneRefused);
        return false;
    }
    if (isDeviceBusy.load()) {
        QWVErrorCode = code(QWVApiCode::Busy);
        return false;
    }
    if (!argumentsGood) {
        QWVErrorCode = code(QWVApiCode::InvalidArgument);
        return false;
    }
    return true;
}

// Busy from the transport selection until the device work is done.
class BusyScope {
public:
    BusyScope()
    {
        QWVKeyTransport::setTransmitType(QWVKeyTransport::Audio);
        isDeviceBusy = 1;
    }
    ~BusyScope() { isDeviceBusy = 0; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

std::optional<QString> finish(std::int32_t r, std::optional<QString> value, int* pinCanRetry)
{
    QWVErrorCode = r;
    if (r == code(QWVApiCode::WrongPin) && pinCanRetry)
        *pinCanRetry = QWV_gPINRetrys.load();
    if (r != 0)
        return std::nullopt;
    return value;
}

}  // namespace

bool ZozurEvoLib::isDeviceConnect()
{
    QWVKeyTransport::setTransmitType(QWVKeyTransport::Audio);
    ZozurEvoLibFun worker;
    // The presence monitor reports the present state to a new listener at once.
    QWVKeyTransport::setDeviceDelegate(&worker);
    QWVKeyTransport::removeDeviceDelegate(&worker);
    return worker.isDevConnect();
}

std::optional<QString> ZozurEvoLib::getSN()
{
    if (!admitted(true))
        return std::nullopt;
    QString sn;
    std::int32_t r = 0;
    {
        BusyScope busy;
        r = ZozurEvoLibFun().getSN(&sn);
    }
    return finish(r, sn, nullptr);
}

std::optional<QString> ZozurEvoLib::getCert()
{
    if (!admitted(true))
        return std::nullopt;
    QString cert;
    std::int32_t r = 0;
    {
        BusyScope busy;
        r = ZozurEvoLibFun().getCert(&cert);
    }
    return finish(r, cert, nullptr);
}

std::optional<QString> ZozurEvoLib::getCertInfo(_CERT_INFO_* info)
{
    if (!admitted(info != nullptr))
        return std::nullopt;
    std::int32_t r = 0;
    {
        BusyScope busy;
        r = ZozurEvoLibFun().getCertInfo(info);
    }
    return finish(r, QStringLiteral("0"), nullptr);
}

std::optional<QString> ZozurEvoLib::VerifyPIN(const QString& pin, int* pinCanRetry)
{
    if (!admitted(pinCanRetry != nullptr))
        return std::nullopt;
    std::int32_t r = 0;
    {
        BusyScope busy;
        r = ZozurEvoLibFun().VerifyPIN(pin);
    }
    return finish(r, QStringLiteral("0"), pinCanRetry);
}

std::optional<QString> ZozurEvoLib::changePIN(const QVariantList& items, int* pinCanRetry)
{
    if (!admitted(pinCanRetry != nullptr))
        return std::nullopt;
    std::int32_t r = 0;
    {
        BusyScope busy;
        r = ZozurEvoLibFun().changePIN(items);
    }
    return finish(r, QStringLiteral("0"), pinCanRetry);
}

std::optional<QString> ZozurEvoLib::SafeSign(const QString& message, int* pinCanRetry)
{
    if (!admitted(pinCanRetry != nullptr))
        return std::nullopt;
    QString signature;
    std::int32_t r = code(QWVApiCode::Unclassified);
    {
        BusyScope busy;
        QWVExceptionHandler::TelephoneHandler();
        if (std::unique_ptr<QWVSignFlow> flow = QWVSignFlow::make()) {
            QWV_SignController = flow.get();
            r = flow->QWVdoSign(message, &signature);
            QWV_SignController = nullptr;
        }
    }
    return finish(r, signature, pinCanRetry);
}

QString ZozurEvoLib::lastError()
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", QWVErrorCode.load());
    return QString::fromLatin1(text);
}
