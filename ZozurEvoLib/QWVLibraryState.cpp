/*
 * Defines the library's shared flags, codes and buffers, all starting zeroed or null; the atomics
 * may be read from several threads, the plain buffers need the hand-over.
 */
#include "ZozurEvoLib/QWVLibraryState.h"

std::atomic<std::uint8_t> isDeviceBusy{0};
std::atomic<std::int32_t> QWVErrorCode{0};
std::atomic<std::uint8_t> QWV_gPINRetrys{0};
std::atomic<QWVSignFlow*> QWV_SignController{nullptr};
std::atomic<std::int32_t> QWVResponseCode{0};
std::atomic<std::uint8_t> QWVEnd{0};
std::atomic<std::uint8_t> isKeyConnect{0};
std::uint8_t devID[QWV_DEVICE_ID_SIZE + 2] = {};
std::uint32_t devIDLen = 0;
char pbCert[QWV_CERT_TEXT_CAPACITY] = {};
std::uint32_t dwCertLen = 0;
