#pragma once

// The signing-key library's process-wide state. The main thread owns all of
// it except where a worker writes (the tries, the worker's result, the
// identity and the certificate text); the worker's hand-over to the main
// thread is the single point where those become the main thread's again.

#include <atomic>
#include <cstdint>

class QWVSignFlow;

inline constexpr std::uint32_t QWV_CERT_TEXT_CAPACITY = 4096;
inline constexpr std::uint32_t QWV_DEVICE_ID_SIZE = 12;

extern std::atomic<std::uint8_t> isDeviceBusy;
extern std::atomic<std::int32_t> QWVErrorCode;
extern std::atomic<std::uint8_t> QWV_gPINRetrys;
extern std::atomic<QWVSignFlow*> QWV_SignController;
extern std::atomic<std::int32_t> QWVResponseCode;
extern std::atomic<std::uint8_t> QWVEnd;
extern std::atomic<std::uint8_t> isKeyConnect;
extern std::uint8_t devID[QWV_DEVICE_ID_SIZE + 2];
extern std::uint32_t devIDLen;
extern char pbCert[QWV_CERT_TEXT_CAPACITY];
extern std::uint32_t dwCertLen;
