#pragma once

// The key-information cache: per key, "QWVToken_<id>.dat" (version, token
// information) and "QWVPublic_<id>.dat" (version, certificate, public-key
// blob, modulus length, key reference) in a folder, each item in a package
// enciphered under the cache key. One state batch asks the key for its
// identity and token-information version; the rest is read from the key only
// when a file is missing, stale or damaged.

#include "ZozurEvoLib/baseAPI/QWVPublicInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

inline constexpr std::uint32_t QWV_PACKAGE_HEADER = 16;
inline constexpr std::uint32_t QWV_PACKAGE_MAX_PLAIN = 2032;

// "QWVX", the plain length (big-endian), the check value, the item
// zero-padded to whole blocks under single DES in CBC mode. None for an item
// above QWV_PACKAGE_MAX_PLAIN bytes or unusable cache settings.
std::optional<QByteArray> packageEncode(QByteArrayView plain);
// The item; none when the check value does not match, the package is not
// whole blocks or the settings are unusable.
std::optional<QByteArray> packageDecode(QByteArrayView package);

// "QWVToken_<id>.dat" and "QWVPublic_<id>.dat" in folder, with a "/" between
// unless the folder ends with one.
QString QWVTokenCachePath(const QString& folder, const QByteArray& identity);
QString QWVPublicCachePath(const QString& folder, const QByteArray& identity);
// Only identities of 12 characters of [0-9A-Za-z] name cache files.
bool QWVIsCacheIdentity(const QByteArray& identity);

// 0 with the record filled; the API's codes 1, 2, 4, 8, 9, 10 from the
// state batch; NoRecord; KeyUnreadable; NoCertificate; or readKeyInfo's
// value. A cache file that cannot be written is emptied and does not fail the
// read. The third argument is not used.
std::uint32_t cacheKeyInfo(_PUBLIC_INFO_ST* record, bool pinLockTest, std::uint8_t unused, const QString& folder);

// Everything from the key, past the cache: 0, 8, or ReadPublicInfo's failure.
std::uint32_t readKeyInfo(_PUBLIC_INFO_ST* record, std::uint32_t tokenInfoSize, std::uint32_t version);
