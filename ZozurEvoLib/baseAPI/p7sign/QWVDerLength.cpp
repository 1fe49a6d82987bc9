/*
 * Sizes and writes DER headers. adjustLen must come first, since writeHeader checks nothing, and
 * both must switch forms at the same lengths or computed and written sizes part.
 */
#include "ZozurEvoLib/baseAPI/p7sign/QWVDerLength.h"

#include "ZozurEvoLib/baseAPI/p7sign/QWVEncoderCode.h"

std::int32_t QWVDerLength::adjustLen(std::uint32_t contentLen, std::uint32_t room)
{
    std::uint32_t total = 0;
    // A content of 127 bytes takes 129 in all, 200 takes 203 and 300 takes 304.
    if (contentLen < 128)
        total = 2 + contentLen;
    else if (contentLen < 256)
        total = 3 + contentLen;
    else if (contentLen < 65536)
        total = 4 + contentLen;
    else
        return QWVValue(QWVEncoderCode::NoRoom);
    if (total > room)
        return QWVValue(QWVEncoderCode::NoRoom);
    return static_cast<std::int32_t>(total);
}

std::uint32_t QWVDerLength::writeHeader(std::uint8_t* out, std::uint8_t tag, std::uint32_t contentLen)
{
    out[0] = tag;
    if (contentLen < 128) {
        out[1] = static_cast<std::uint8_t>(contentLen);
        return 2;
    }
    if (contentLen < 256) {
        out[1] = 0x81;
        out[2] = static_cast<std::uint8_t>(contentLen);
        return 3;
    }
    // A length of 300 is written as 82 01 2C, high byte first.
    out[1] = 0x82;
    out[2] = static_cast<std::uint8_t>(contentLen >> 8);
    out[3] = static_cast<std::uint8_t>(contentLen);
    return 4;
}
