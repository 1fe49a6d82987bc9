// The key-information cache files as a hostile disk hands them back: every
// decoder refuses or decodes, and what decodes encodes to a file that decodes
// to the same again.

#include "ZozurEvoLib/baseAPI/QWVCacheFiles.h"
#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (auto plain = packageDecode(bytes); plain && plain->size() <= qsizetype(QWV_PACKAGE_MAX_PLAIN)) {
        if (packageDecode(packageEncode(*plain).value_or(QByteArray())) != plain)
            std::abort();
    }
    if (auto token = QWVCacheFiles::decodeToken(bytes)) {
        const auto again = QWVCacheFiles::decodeToken(QWVCacheFiles::encodeToken(*token).value_or(QByteArray()));
        if (!again || again->version != token->version || again->tokenInfo != token->tokenInfo)
            std::abort();
    }
    if (auto pub = QWVCacheFiles::decodePublic(bytes)) {
        const auto again = QWVCacheFiles::decodePublic(QWVCacheFiles::encodePublic(*pub).value_or(QByteArray()));
        if (!again || again->cert != pub->cert || again->blob != pub->blob || again->modulusLen != pub->modulusLen
            || again->reference != pub->reference)
            std::abort();
    }
    return 0;
}
