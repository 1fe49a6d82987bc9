/*
 * Turns a numeric result into a meaning, a count where the word carries one, and a text. read
 * first sorts out values outside the status range, then the families with a number in them, then
 * the single words of the table, and treats what remains as malformed or refused.
 */
#include "ZozurEvoLib/baseAPI/QWVStatusTable.h"

namespace {

using M = QWVStatusMeaning;

constexpr QWVStatusTable::Row kRows[] = {
    {0x9000, M::Success, "success"},
    {0x9001, M::AwaitingPress, "success, the key waits for the user's press on its button"},
    {0x6985, M::PressNotDecided, "key-press decision not yet taken"},
    {0x6983, M::PinLocked, "PIN locked"},
    {0x6A80, M::WrongData, "wrong data"},
    {0x6F87, M::PinChangeRefused, "PIN change or its write-back refused"},
};

}  // namespace

// Without a default label, compilers can warn when a new meaning has no text; the last return
// covers values outside the enumeration.
const char* QWVText(QWVStatusMeaning m)
{
    switch (m) {
    case M::Success: return "success";
    case M::AwaitingPress: return "success, the key waits for its button";
    case M::PressNotDecided: return "key-press decision not yet taken";
    case M::WrongPin: return "wrong PIN";
    case M::PinLocked: return "PIN locked";
    case M::WrongData: return "wrong data";
    case M::PinChangeRefused: return "PIN change or its write-back refused";
    case M::MoreData: return "more bytes waiting";
    case M::WrongLength: return "wrong Le";
    case M::Malformed: return "malformed success status";
    case M::Refused: return "the key refused the command";
    case M::NotAStatusWord: return "not a status word";
    }
    return "unknown";
}

QWVStatusReading QWVStatusTable::read(std::uint32_t sw)
{
    if (!QWVIsStatusWord(sw))
        return {M::NotAStatusWord, 0, "not a status word"};
    const std::uint32_t sw1 = sw >> 8;
    const std::uint32_t sw2 = sw & 0xFF;
    // The mask drops the counter digit: 63 C2 gives WrongPin with 2 tries, while 63 C0 gives
    // PinLocked just as 69 83 does.
    if ((sw & 0xFFF0) == 0x63C0) {
        const std::uint32_t tries = sw & 0x0F;
        if (tries == 0)
            return {M::PinLocked, 0, "PIN locked (no tries left)"};
        return {M::WrongPin, tries, "wrong PIN, tries left"};
    }
    if (sw1 == 0x6C)
        return {M::WrongLength, sw2, "wrong Le; repeat with Le xx"};
    if (sw1 == 0x61)
        return {M::MoreData, sw2, "xx more bytes waiting"};
    for (const Row& row : kRows) {
        if (row.sw == sw)
            return {row.meaning, 0, row.text};
    }
    // The table has already taken 90 00 and 90 01, so this catches words such as 90 02. 91 xx goes
    // on to the refusal.
    if (sw1 == 0x90)
        return {M::Malformed, 0, "success class with an unknown qualifier"};
    return {M::Refused, 0, "the key refused the command with this status"};
}

std::span<const QWVStatusTable::Row> QWVStatusTable::rows()
{
    return kRows;
}
