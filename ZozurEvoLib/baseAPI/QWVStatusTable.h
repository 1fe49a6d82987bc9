#pragma once

// What a status word of the key means to the library. The families that carry
// a number (63 Cx tries left, 61 xx bytes waiting, 6C xx the right Le) are read
// before the table; the table holds the single words; any other word of the
// status range is a refusal.

#include "ZozurEvoLib/baseAPI/QWVStatusWord.h"

#include <cstdint>
#include <span>

enum class QWVStatusMeaning {
    Success,           // 90 00
    AwaitingPress,     // 90 01: the key-press wait follows
    PressNotDecided,   // 69 85: poll again
    WrongPin,          // 63 Cx, x tries left
    PinLocked,         // 63 C0, 69 83
    WrongData,         // 6A 80
    PinChangeRefused,  // 6F 87
    MoreData,          // 61 xx
    WrongLength,       // 6C xx
    Malformed,         // 90 xx above 01
    Refused,           // any other status word
    NotAStatusWord,    // a library value, not an answer of the key
};

const char* QWVText(QWVStatusMeaning m);

struct QWVStatusReading {
    QWVStatusMeaning meaning = QWVStatusMeaning::NotAStatusWord;
    std::uint32_t count = 0;  // tries left (63 Cx), bytes waiting (61 xx), the right Le (6C xx)
    const char* text = "";
};

class QWVStatusTable {
public:
    struct Row {
        std::uint16_t sw;
        QWVStatusMeaning meaning;
        const char* text;
    };

    static QWVStatusReading read(std::uint32_t sw);
    static QWVStatusReading read(QWVStatusWord sw) { return read(QWVValue(sw)); }
    static std::span<const Row> rows();
};

inline const char* QWVText(QWVStatusWord sw)
{
    return QWVStatusTable::read(sw).text;
}
