#pragma once

#include <QByteArray>

#include <optional>

namespace keysim {

// One command APDU as the key reads it. Accepts the short and extended forms
// the phone sends: a lone trailing 00 (a command with neither data nor Le),
// Le in one byte or as 00 HH LL (also after a short Lc), Lc in one byte or as
// 00 HH LL.
class Apdu {
public:
    static std::optional<Apdu> parse(const QByteArray& bytes);

    quint8 cla = 0;
    quint8 ins = 0;
    quint8 p1 = 0;
    quint8 p2 = 0;
    QByteArray data;
    // 0: none given (or the lone 00), otherwise the expected length (256 for a short 00 Le).
    int le = 0;
    bool hasLe = false;
    bool extendedLe = false;

    // "80 FC 22 00 Le 01"-style text for the trace.
    QString text() const;
};

}  // namespace keysim
