/*
 * Carries out the API calls on the key and hands each result back as one signed code. getSN,
 * getCert and the PIN calls start a begin... body on a worker through runOnWorker, which turns the
 * main loop until QWVEnd becomes 1; getCertInfo runs its body on the calling thread. The body
 * leaves its code in QWVResponseCode, and text results travel through devID and pbCert. The PIN
 * flows read the PIN information first, because its blob and challenge go into the command that
 * follows. As these globals are shared, two calls must not overlap.
 */
#include "ZozurEvoLib/ZozurEvoLibFun.h"

#include "ZozurEvoLib/QWVCallDelegate.h"
#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVCacheCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVStatusWord.h"
#include "kit/core/Paths.h"

#include <mbedtls/base64.h>
#include <mbedtls/x509_crt.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr std::int32_t code(QWVApiCode c)
{
    return static_cast<std::int32_t>(QWVValue(c));
}

// The limits count UTF-8 bytes and include both ends: 8 and 14 pass, 7 and 15 do not.
constexpr std::uint32_t kMinPin = 8;
constexpr std::uint32_t kMaxPin = 14;
constexpr std::uint32_t kSerialBytes = 32;

struct PinText {
    QByteArray bytes;
    bool valid = false;
};

// Converts before measuring, since the limits apply to the bytes that go into the command. Eight
// ASCII digits give 8 and pass; seven leave valid false. Callers must test valid before they use
// bytes.
PinText pinText(const QString& pin)
{
    PinText p;
    p.bytes = pin.toUtf8();
    const auto n = std::uint32_t(p.bytes.size());
    p.valid = !pin.isNull() && n >= kMinPin && n <= kMaxPin;
    return p;
}

// What one PIN-information read yields for the PIN command after it. The lengths start as the
// buffer sizes and go to PINInfoInit by address, so use a fresh record for each read.
struct PinInfo {
    std::int32_t result = 0;
    std::uint8_t blob[QWV_BLOB_CAPACITY] = {};
    std::uint32_t blobLen = sizeof blob;
    std::uint8_t challenge[16] = {};
    std::uint32_t challengeLen = sizeof challenge;
};

// The PIN-information batch with its result as an API code; the tries go to
// QWV_gPINRetrys.
void readPinInfo(PinInfo& info)
{
    std::uint8_t tries = 0;
    const std::uint32_t r = PINInfoInit(&tries, info.blob, &info.blobLen, info.challenge, &info.challengeLen);
    if (r == 0) {
        QWV_gPINRetrys = tries;
        // A good read with no tries left still counts as a failure, so the callers stop with
        // PinLocked before they send a PIN.
        info.result = tries == 0 ? code(QWVApiCode::PinLocked) : 0;
        return;
    }
    info.result = ZozurEvoLibFun::pinInfoResult(r);
}


// The key information through the cache in Documents, with its failures as
// the certificate reads give them.
std::int32_t readKeyInformation(_PUBLIC_INFO_ST* info)
{
    const std::uint32_t r = cacheKeyInfo(info, false, 0, kit::core::Paths::documents());
    // Both of these mean that there is no usable certificate for the caller. Other values keep
    // their bits in the signed type, so 0xFFFFFFFF comes out as -1.
    if (r == QWVValue(QWVCacheCode::KeyUnreadable) || r == QWVValue(QWVLibraryCode::NoCertificate))
        return code(QWVApiCode::NoCertificate);
    return static_cast<std::int32_t>(r);
}

// Cuts a text that is too long and terminates it in every case: a 20-byte text in a 16-byte field
// keeps 15 bytes and the zero. size must be at least 1, or size - 1 wraps round.
void copyText(char* field, std::size_t size, const QByteArray& text)
{
    const std::size_t n = std::min(size - 1, std::size_t(text.size()));
    std::memcpy(field, text.constData(), n);
    field[n] = '\0';
}

void clearCertText()
{
    std::memset(pbCert, 0, sizeof pbCert);
    // beginReadCert passes this length to the encoder as the room it may fill, so it must be the
    // full buffer size again before each read.
    dwCertLen = sizeof pbCert;
}

// Year, month and day without separators: 7 March 2025 becomes 20250307.
QByteArray dayOf(const mbedtls_x509_time& t)
{
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", t.year, t.mon, t.day);
    return day;
}

}  // namespace

// Sorts the answer by exact value, except for the tries answer, whose low digit varies. Only that
// branch touches QWV_gPINRetrys; after the others it keeps the count that readPinInfo stored.
std::int32_t ZozurEvoLibFun::pinResult(std::uint32_t r, bool change)
{
    if (r == 0)
        return 0;
    // The mask drops the low four bits, which hold the tries, before the comparison. 63C2 stores 2
    // and gives WrongPin; 63C0 stores 0 and gives PinLocked.
    if ((r & 0xFFFFFFF0u) == QWVValue(QWVStatusWord::NoTriesLeft)) {
        QWV_gPINRetrys = static_cast<std::uint8_t>(r & 0x0F);
        return (r & 0x0F) ? code(QWVApiCode::WrongPin) : code(QWVApiCode::PinLocked);
    }
    // The API's own PinLocked counts for both commands, the library's only for VERIFY, when change
    // is false.
    if (r == QWVValue(QWVApiCode::PinLocked) || (!change && r == QWVValue(QWVLibraryCode::PinLocked)))
        return code(QWVApiCode::PinLocked);
    // The key's own time-out, or VERIFY unanswered on every try (the
    // library's time-out, as the PIN information and the signature map it).
    if (r == QWVValue(QWVApiCode::TimeOut) || r == QWVValue(QWVLibraryCode::TimeOut))
        return code(QWVApiCode::TimeOut);
    if (r == QWVValue(QWVApiCode::Cancelled))
        return code(QWVApiCode::Cancelled);
    // The key pulled out during VERIFY or its key press, as the PIN
    // information reports it.
    if (r == QWVValue(QWVLibraryCode::NoDevice))
        return code(QWVApiCode::NoKey);
    // A PIN-key blob the key gave that cannot be used is a communication fault.
    if (r == QWVValue(QWVApiCode::CommunicationError))
        return code(QWVApiCode::CommunicationError);
    return code(QWVApiCode::Unclassified);
}

// For failures only: a 0 would fall to the default and come out as a communication error. The cast
// may produce a value without an enumerator, which the default also takes.
std::int32_t ZozurEvoLibFun::pinInfoResult(std::uint32_t r)
{
    switch (static_cast<QWVLibraryCode>(r)) {
    case QWVLibraryCode::TimeOut: return code(QWVApiCode::TimeOut);
    case QWVLibraryCode::NoDevice: return code(QWVApiCode::NoKey);
    case QWVLibraryCode::LowBattery: return code(QWVApiCode::LowBattery);
    default: return code(QWVApiCode::CommunicationError);
    }
}

// Call it on the main thread: the worker's last step waits until the main loop has run
// setDeviceIdle. Because the call blocks until then, the this pointer captured by the bodies
// outlives the detached thread's use of it.
std::int32_t ZozurEvoLibFun::runOnWorker(std::function<void()> body)
{
    // Cleared before the wait, because a 1 left by the previous call would end it at once.
    QWVEnd = 0;
    std::thread([body = std::move(body)] {
        // The body must finish before the idle report, so that its code is in QWVResponseCode when
        // the main thread sees QWVEnd set.
        body();
        QWVCallDelegate::performOnMainAndWait(&ZozurEvoLibFun::setDeviceIdle);
    }).detach();
    // A quit stops the transfer; the worker then reports idle soon.
    QWVCallDelegate::runMainUntil([] { return QWVEnd.load() != 0; }, [] { QWVKeyTransport::stopTransmit(); });
    return QWVResponseCode.load();
}

std::int32_t ZozurEvoLibFun::getSN(QString* out)
{
    // Zeroed first, so that a failed read does not leave the previous key's number behind.
    std::memset(devID, 0, QWV_DEVICE_ID_SIZE);
    devIDLen = QWV_DEVICE_ID_SIZE;
    const std::int32_t r = runOnWorker([this] { beginGetSN(); });
    if (r == 0 && out)
        *out = QString::fromLatin1(reinterpret_cast<const char*>(devID));
    return r;
}

std::int32_t ZozurEvoLibFun::getCert(QString* out)
{
    clearCertText();
    const std::int32_t r = runOnWorker([this] { beginReadCert(); });
    if (r == 0 && out)
        *out = QString::fromLatin1(pbCert);
    return r;
}

std::int32_t ZozurEvoLibFun::getCertInfo(_CERT_INFO_* info)
{
    clearCertText();
    // QWVEnd goes through the same 0 and 1 as in the worker flows, but nothing waits on it: the
    // result is there when the body returns.
    QWVEnd = 0;
    beginReadCertInfo(info);
    setDeviceIdle();
    return QWVResponseCode.load();
}

std::int32_t ZozurEvoLibFun::VerifyPIN(const QString& pin)
{
    // The PIN is captured by value, so the worker holds its own QString and not a reference to the
    // caller's.
    return runOnWorker([this, pin] { beginverifyPIN(pin); });
}

std::int32_t ZozurEvoLibFun::changePIN(const QVariantList& items)
{
    return runOnWorker([this, items] { beginChangePin(items); });
}

// Gives the state that the two delegate callbacks below last stored; it does not ask the key.
bool ZozurEvoLibFun::isDevConnect() const
{
    return isKeyConnect.load() != 0;
}

void ZozurEvoLibFun::setDeviceIdle()
{
    QWVEnd = 1;
}

void ZozurEvoLibFun::didTheDeviceConnected()
{
    isKeyConnect = 1;
}

void ZozurEvoLibFun::didTheDeviceDisconnected()
{
    isKeyConnect = 0;
}

void ZozurEvoLibFun::beginGetSN()
{
    // The identity lands in the first 12 bytes; the rest stays the terminator.
    std::uint8_t id[QWV_DEVICE_ID_SIZE] = {};
    std::uint32_t len = sizeof id;
    const std::uint32_t r = getDeviceID_Multi(id, &len);
    if (r == 0) {
        // Copied only on success, so after a failure devID stays as getSN zeroed it. The zero
        // behind the last byte ends the text that getSN reads.
        std::memcpy(devID, id, QWV_DEVICE_ID_SIZE);
        devID[QWV_DEVICE_ID_SIZE] = 0;
        devIDLen = len;
    }
    QWVResponseCode = static_cast<std::int32_t>(r);
}

void ZozurEvoLibFun::beginReadCert()
{
    _PUBLIC_INFO_ST info;
    std::int32_t r = readKeyInformation(&info);
    if (r == 0) {
        std::size_t textLen = 0;
        // The encoder needs room for the text and a terminating zero: 900 DER bytes become 1200
        // characters and need 1201 bytes. If that does not fit, the call fails with
        // OperationFailed and pbCert stays empty.
        if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(pbCert), dwCertLen, &textLen,
                                  reinterpret_cast<const unsigned char*>(info.cert.constData()),
                                  std::size_t(info.cert.size()))
            != 0) {
            std::memset(pbCert, 0, sizeof pbCert);
            r = code(QWVApiCode::OperationFailed);
        }
    }
    QWVResponseCode = r;
}

// Writes to out only once the certificate has parsed, so after a failure the caller's record holds
// what it held before.
void ZozurEvoLibFun::beginReadCertInfo(_CERT_INFO_* out)
{
    _PUBLIC_INFO_ST info;
    std::int32_t r = readKeyInformation(&info);
    if (r == 0) {
        mbedtls_x509_crt crt;
        // Needed before the parse, so that the free below is valid whether the parse succeeds or
        // fails.
        mbedtls_x509_crt_init(&crt);
        if (mbedtls_x509_crt_parse_der(&crt, reinterpret_cast<const unsigned char*>(info.cert.constData()),
                                       std::size_t(info.cert.size()))
            == 0) {
            char name[sizeof out->issuer];
            std::memset(out, 0, sizeof *out);
            // A negative result means that the name could not be written, for instance because it
            // does not fit; the field then stays empty from the memset above.
            if (mbedtls_x509_dn_gets(name, sizeof name, &crt.issuer) >= 0)
                copyText(out->issuer, sizeof out->issuer, name);
            if (mbedtls_x509_dn_gets(name, sizeof name, &crt.subject) >= 0)
                copyText(out->subject, sizeof out->subject, name);
            copyText(out->validFrom, sizeof out->validFrom, dayOf(crt.valid_from));
            copyText(out->validTo, sizeof out->validTo, dayOf(crt.valid_to));
            QByteArray serial;
            // Shows at most the first 32 serial bytes. The last one takes no colon, so 0A 1B 2C
            // becomes 0A:1B:2C; a pair with its colon and terminator just fills the 4 bytes of
            // pair.
            const std::size_t n = std::min<std::size_t>(crt.serial.len, kSerialBytes);
            for (std::size_t i = 0; i < n; ++i) {
                char pair[4];
                std::snprintf(pair, sizeof pair, i + 1 < n ? "%02X:" : "%02X", crt.serial.p[i]);
                serial += pair;
            }
            copyText(out->serial, sizeof out->serial, serial);
        } else {
            // A certificate that does not parse fills nothing and says so.
            r = code(QWVApiCode::OperationFailed);
        }
        mbedtls_x509_crt_free(&crt);
    }
    QWVResponseCode = r;
}

void ZozurEvoLibFun::beginverifyPIN(const QString& pin)
{
    // Checked before any exchange, so a PIN of the wrong length never goes to the key.
    const PinText text = pinText(pin);
    if (!text.valid) {
        QWVResponseCode = code(QWVApiCode::WrongPinLength);
        return;
    }
    PinInfo info;
    readPinInfo(info);
    if (info.result != 0) {
        QWVResponseCode = info.result;
        return;
    }
    // The leading :: is required: inside the class the plain name finds the member VerifyPIN, not
    // the global command.
    QWVResponseCode = ZozurEvoLibFun::pinResult(::VerifyPIN(reinterpret_cast<const std::uint8_t*>(text.bytes.constData()),
                                            std::uint32_t(text.bytes.size()), info.blob, info.blobLen,
                                            info.challenge, info.challengeLen),
                                false);
}

void ZozurEvoLibFun::beginChangePin(const QVariantList& items)
{
    // The four positions are fixed: the PINs are taken from items[1] and items[3], and the size
    // test makes those accesses valid.
    if (items.size() != 4) {
        QWVResponseCode = code(QWVApiCode::InvalidArgument);
        return;
    }
    // The texts' own lengths go into the command: a length given beside a
    // text could only make the key check other bytes than the ones typed.
    const PinText oldPin = pinText(items[1].toString());
    const PinText newPin = pinText(items[3].toString());
    if (!oldPin.valid || !newPin.valid) {
        QWVResponseCode = code(QWVApiCode::WrongPinLength);
        return;
    }
    PinInfo info;
    readPinInfo(info);
    if (info.result != 0) {
        QWVResponseCode = info.result;
        return;
    }
    // Both PINs go into one command, with the blob and challenge just read. The final true makes
    // pinResult read the answer as CHANGE's.
    QWVResponseCode = ZozurEvoLibFun::pinResult(::ChangePIN(reinterpret_cast<const std::uint8_t*>(oldPin.bytes.constData()),
                                            std::uint32_t(oldPin.bytes.size()),
                                            reinterpret_cast<const std::uint8_t*>(newPin.bytes.constData()),
                                            std::uint32_t(newPin.bytes.size()), info.blob, info.blobLen,
                                            info.challenge, info.challengeLen),
                                true);
}
