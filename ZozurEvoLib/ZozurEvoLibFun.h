#pragma once

#include "ZozurEvoLib/QWVCertInfo.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitDelegate.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>

// One API call's device work. Each flow runs on a detached worker thread
// while the calling (main) thread turns its run loop until the worker's end
// report, which the worker hands to the main thread as its last act; the
// certificate details are read on the calling thread itself.
class ZozurEvoLibFun final : public QWVTransmitDelegate {
public:
    // Result codes: the API's codes, or an internal value passed on.
    std::int32_t getSN(QString* out);
    std::int32_t getCert(QString* out);
    std::int32_t getCertInfo(_CERT_INFO_* info);
    std::int32_t VerifyPIN(const QString& pin);
    // old PIN length, old PIN, new PIN length, new PIN.
    std::int32_t changePIN(const QVariantList& items);

    // VERIFY's and CHANGE's answers as API codes; a 63Cx answer stores its
    // tries in QWV_gPINRetrys.
    static std::int32_t pinResult(std::uint32_t r, bool change);
    // A failed PIN-information batch as an API code.
    static std::int32_t pinInfoResult(std::uint32_t r);

    bool isDevConnect() const;
    static void setDeviceIdle();

    void didTheDeviceConnected() override;
    void didTheDeviceDisconnected() override;

    // The thread bodies; each leaves its result in QWVResponseCode.
    void beginGetSN();
    void beginReadCert();
    void beginReadCertInfo(_CERT_INFO_* info);
    void beginverifyPIN(const QString& pin);
    void beginChangePin(const QVariantList& items);

private:
    std::int32_t runOnWorker(std::function<void()> body);
};
