/*
 * Splits a command's bytes into header, data and expected length, and prints the result as one
 * line of hex. The number of bytes after the four-byte header, together with the first of them,
 * decides which form is tried. A layout that fits none of the forms gives no Apdu at all, so a
 * caller never sees a half-filled one.
 */
#include "tools/keysim/Apdu.h"

#include <QString>

namespace keysim {

namespace {

quint8 at(const QByteArray& b, int i)
{
    return static_cast<quint8>(b.at(i));
}

}  // namespace

std::optional<Apdu> Apdu::parse(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    Apdu a;
    a.cla = at(bytes, 0);
    a.ins = at(bytes, 1);
    a.p1 = at(bytes, 2);
    a.p2 = at(bytes, 3);
    const QByteArray rest = bytes.mid(4);
    const int n = static_cast<int>(rest.size());
    if (n == 0)
        return a;
    if (n == 1) {
        // A lone 00 is how the phone sends a command without data and Le.
        if (at(rest, 0) != 0) {
            a.hasLe = true;
            a.le = at(rest, 0);
        }
        return a;
    }
    // Tested before any Lc, so 00 01 00 is an Le of 256 and not the start of a data field; 00 00
    // 00 means 65536.
    if (n == 3 && at(rest, 0) == 0) {
        a.hasLe = true;
        a.extendedLe = true;
        a.le = (at(rest, 1) << 8) | at(rest, 2);
        if (a.le == 0)
            a.le = 65536;
        return a;
    }
    int pos = 0;
    int lc = 0;
    bool extendedLc = false;
    if (at(rest, 0) != 0) {
        lc = at(rest, 0);
        pos = 1;
    } else {
        if (n < 3)
            return std::nullopt;
        lc = (at(rest, 1) << 8) | at(rest, 2);
        pos = 3;
        extendedLc = true;
        if (lc == 0)
            return std::nullopt;
    }
    // Lc may not run past the end: in 05 01 02 the data would need 1 + 5 = 6 bytes, but n is 3.
    if (pos + lc > n)
        return std::nullopt;
    a.data = rest.mid(pos, lc);
    pos += lc;
    const int tail = n - pos;
    if (tail == 0)
        return a;
    // After a short Lc a single 00 asks for 256 bytes.
    if (tail == 1 && !extendedLc) {
        a.hasLe = true;
        a.le = at(rest, pos) == 0 ? 256 : at(rest, pos);
        return a;
    }
    if (tail == 1 && extendedLc) {
        a.hasLe = true;
        a.le = at(rest, pos);
        return a;
    }
    if (tail == 2 && extendedLc) {
        a.hasLe = true;
        a.extendedLe = true;
        a.le = (at(rest, pos) << 8) | at(rest, pos + 1);
        return a;
    }
    if (tail == 3 && at(rest, pos) == 0) {
        a.hasLe = true;
        a.extendedLe = true;
        a.le = (at(rest, pos + 1) << 8) | at(rest, pos + 2);
        return a;
    }
    return std::nullopt;
}

QString Apdu::text() const
{
    QString s = QString::asprintf("%02X %02X %02X %02X", cla, ins, p1, p2);
    if (!data.isEmpty())
        s += QString::asprintf(" Lc %02X ", static_cast<unsigned>(data.size()))
             + QString::fromLatin1(data.toHex(' ').toUpper());
    if (hasLe)
        s += QString::asprintf(" Le %02X", static_cast<unsigned>(le));
    return s;
}

}  // namespace keysim
