#pragma once

#include "ZozurEvoLib/QWVCertInfo.h"

#include <QString>
#include <QVariantList>

#include <optional>

// The signing-key library's face: what the login panel and the page bridge
// call, on the main thread. Every call but isDeviceConnect and lastError
// checks the microphone permission, then the busy flag, then its arguments,
// selects the audio transport and blocks until the key has answered while
// the main run loop keeps turning. A failure is none plus the code that
// lastError gives.
class ZozurEvoLib {
public:
    static bool isDeviceConnect();
    static std::optional<QString> getSN();
    // Base64 of the certificate's DER form.
    static std::optional<QString> getCert();
    // "0" once info is filled.
    static std::optional<QString> getCertInfo(_CERT_INFO_* info);
    // "0" on success; on a wrong PIN the tries left go to *pinCanRetry.
    static std::optional<QString> VerifyPIN(const QString& pin, int* pinCanRetry);
    // items: old PIN length, old PIN, new PIN length, new PIN.
    static std::optional<QString> changePIN(const QVariantList& items, int* pinCanRetry);
    // The Base64 PKCS #7 SignedData over message.
    static std::optional<QString> SafeSign(const QString& message, int* pinCanRetry);
    // The last call's code as "%d".
    static QString lastError();
};
