/*
 * Copies the host name into a fixed buffer for the key, shortened on a UTF-8 character boundary.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BTDeviceParam.h"

#include <QString>
#include <QSysInfo>

#include <cstring>

namespace {

constexpr int kMaxWalkBack = 5;

bool isContinuation(char c)
{
    return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}

}  // namespace

bool BTDeviceParam::getBTDeviceName(char* dest)
{
    return getBTDeviceName(dest, QSysInfo::machineHostName().toUtf8());
}

bool BTDeviceParam::getBTDeviceName(char* dest, const QByteArray& name)
{
    if (!dest)
        return false;
    qsizetype keep = name.size();
    if (keep > kMaxName) {
        keep = kMaxName;
        // name[38] is the first byte to be cut off. With 37 ASCII letters and a two-byte character
        // it is a continuation byte; the walk stops at index 37, so 37 bytes are kept.
        if (isContinuation(name[kMaxName])) {
            // The 38th byte is inside a character: cut before its first byte.
            qsizetype at = kMaxName - 1;
            int walked = 0;
            while (at >= 0 && isContinuation(name[at])) {
                // Valid UTF-8 has at most three continuation bytes in a row, so a sixth one means
                // malformed text.
                if (++walked > kMaxWalkBack)
                    return false;
                --at;
            }
            if (at < 0)
                return false;
            keep = at;
        }
    }
    std::memcpy(dest, name.constData(), static_cast<std::size_t>(keep));
    dest[keep] = '\0';
    return true;
}
