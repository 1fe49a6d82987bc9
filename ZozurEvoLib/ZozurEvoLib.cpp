/*
 * Public entry points of the library, each returning a value on success and nothing on failure,
 * with the reason kept in QWVErrorCode for lastError. Apart from isDeviceConnect and lastError,
 * they pass through guarded, which checks the preconditions, marks the device busy and runs the
 * work given as a lambda. The busy flag, the error code and the sign controller are shared by the
 * whole library, so a later call overwrites the code of an earlier one.
 */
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

// One guarded call: the guards in their order (a failure stores its code and
// gives none), busy from the transport selection until the device work is
// done, then the work's code stored and its value given only on 0.
template <typename Work>
std::optional<QString> guarded(bool argumentsGood, int* pinCanRetry, Work&& work)
{
    std::int32_t r = 0;
    // The first failing guard decides the code: a bad argument while the device is busy reports
    // Busy. A refused call returns without touching the flag, which belongs to the call at work.
    if (!QWVExceptionHandler::getMicrophoneGranted())
        r = code(QWVApiCode::MicrophoneRefused);
    else if (isDeviceBusy.load())
        r = code(QWVApiCode::Busy);
    else if (!argumentsGood)
        r = code(QWVApiCode::InvalidArgument);
    if (r != 0) {
        QWVErrorCode = r;
        return std::nullopt;
    }
    // Work that leaves the value alone, such as VerifyPIN, therefore yields "0" on success.
    QString value = QStringLiteral("0");
    QWVKeyTransport::setTransmitType(QWVKeyTransport::Audio);
    isDeviceBusy = 1;
    r = work(&value);
    isDeviceBusy = 0;
    QWVErrorCode = r;
    // The retry count is written only for a wrong PIN; after other results the caller's variable
    // keeps its old value.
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
    // The worker is a local object, so it must be taken off before it goes out of scope.
    QWVKeyTransport::removeDeviceDelegate(&worker);
    return worker.isDevConnect();
}

std::optional<QString> ZozurEvoLib::getSN()
{
    return guarded(true, nullptr, [](QString* out) { return ZozurEvoLibFun().getSN(out); });
}

std::optional<QString> ZozurEvoLib::getCert()
{
    return guarded(true, nullptr, [](QString* out) { return ZozurEvoLibFun().getCert(out); });
}

std::optional<QString> ZozurEvoLib::getCertInfo(_CERT_INFO_* info)
{
    // The lambda may use the pointer unchecked, since guarded does not run it when the first
    // argument is false.
    return guarded(info != nullptr, nullptr, [info](QString*) { return ZozurEvoLibFun().getCertInfo(info); });
}

std::optional<QString> ZozurEvoLib::VerifyPIN(const QString& pin, int* pinCanRetry)
{
    return guarded(pinCanRetry != nullptr, pinCanRetry, [&](QString*) { return ZozurEvoLibFun().VerifyPIN(pin); });
}

std::optional<QString> ZozurEvoLib::changePIN(const QVariantList& items, int* pinCanRetry)
{
    return guarded(pinCanRetry != nullptr, pinCanRetry,
                   [&](QString*) { return ZozurEvoLibFun().changePIN(items); });
}

std::optional<QString> ZozurEvoLib::SafeSign(const QString& message, int* pinCanRetry)
{
    return guarded(pinCanRetry != nullptr, pinCanRetry, [&](QString* out) {
        QWVExceptionHandler::TelephoneHandler();
        std::unique_ptr<QWVSignFlow> flow = QWVSignFlow::make();
        if (!flow)
            return code(QWVApiCode::Unclassified);
        QWV_SignController = flow.get();
        const int r = flow->QWVdoSign(message, out);
        // Cleared before the flow is destroyed at the end of the lambda, so the global pointer
        // does not outlive it.
        QWV_SignController = nullptr;
        return r;
    });
}

QString ZozurEvoLib::lastError()
{
    // The longest value, "-2147483648", needs 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", QWVErrorCode.load());
    return QString::fromLatin1(text);
}
