/*
 * Checks how status words are read and which numbers and texts the result enums carry. The first
 * two tests feed words to QWVStatusTable::read and compare meaning, embedded count and text, first
 * by example and then over whole families and the table's own rows. The last test compares the
 * enums with literal numbers, so a renumbered enumerator fails here, and requires a distinct text
 * for each listed value.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVStatusTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// QWVStatusMeaning and outside the unnamed one below. With it, a failed comparison prints the
// meaning's text.
void PrintTo(QWVStatusMeaning m, std::ostream* os)
{
    *os << QWVText(m);
}

namespace {

// count is the number carried in the low bits of the word, and 0 for words that carry none.
struct StatusCase {
    std::uint32_t sw;
    QWVStatusMeaning meaning;
    std::uint32_t count;
    const char* text;
};

TEST(StatusTable, EveryStatusWordMapsToItsMeaningAndText)
{
    using M = QWVStatusMeaning;
    // 63 C2 is a wrong PIN with 2 tries left, but 63 C0 counts as locked and not as a wrong PIN
    // with 0 tries. 63 D1 lies outside that family and is an ordinary refusal. 0x60016A82 must not
    // be cut to 6A 82: anything wider than 16 bits is no status word.
    const StatusCase cases[] = {
        {0x9000, M::Success, 0, "success"},
        {0x9001, M::AwaitingPress, 0, "success, the key waits for the user's press on its button"},
        {0x6985, M::PressNotDecided, 0, "key-press decision not yet taken"},
        {0x63C0, M::PinLocked, 0, "PIN locked (no tries left)"},
        {0x6983, M::PinLocked, 0, "PIN locked"},
        {0x6A80, M::WrongData, 0, "wrong data"},
        {0x6F87, M::PinChangeRefused, 0, "PIN change or its write-back refused"},
        {0x63C2, M::WrongPin, 2, "wrong PIN, tries left"},
        {0x63CF, M::WrongPin, 15, "wrong PIN, tries left"},
        {0x6100, M::MoreData, 0, "xx more bytes waiting"},
        {0x610A, M::MoreData, 10, "xx more bytes waiting"},
        {0x6C10, M::WrongLength, 0x10, "wrong Le; repeat with Le xx"},
        {0x9002, M::Malformed, 0, "success class with an unknown qualifier"},
        {0x6A82, M::Refused, 0, "the key refused the command with this status"},
        {0x63D1, M::Refused, 0, "the key refused the command with this status"},
        // What the exchange functions give besides status words.
        {0x0000, M::NotAStatusWord, 0, "not a status word"},
        {0x0003, M::NotAStatusWord, 0, "not a status word"},
        {0x60016A82, M::NotAStatusWord, 0, "not a status word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.sw);
        const QWVStatusReading r = QWVStatusTable::read(c.sw);
        EXPECT_EQ(r.meaning, c.meaning);
        EXPECT_EQ(r.count, c.count);
        // Compares the characters, as the texts are plain C strings and their addresses say
        // nothing.
        EXPECT_STREQ(r.text, c.text);
    }
    EXPECT_STREQ(QWVText(QWVStatusWord::NoTriesLeft), "PIN locked (no tries left)");
}

TEST(StatusTable, TheFamiliesWithANumberAreReadBeforeTheTable)
{
    // Covers the whole low byte, including 00, where the meaning stays the same and the count is
    // 0.
    for (std::uint32_t x = 0; x <= 0xFF; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(QWVStatusTable::read(0x6100 | x).meaning, QWVStatusMeaning::MoreData);
        EXPECT_EQ(QWVStatusTable::read(0x6100 | x).count, x);
        EXPECT_EQ(QWVStatusTable::read(0x6C00 | x).meaning, QWVStatusMeaning::WrongLength);
        EXPECT_EQ(QWVStatusTable::read(0x6C00 | x).count, x);
    }
    // Starts at 1 because 63 C0 means a locked PIN.
    for (std::uint32_t x = 1; x <= 0x0F; ++x) {
        EXPECT_EQ(QWVStatusTable::read(0x63C0 | x).meaning, QWVStatusMeaning::WrongPin);
        EXPECT_EQ(QWVStatusTable::read(0x63C0 | x).count, x);
    }
    // A row inside one of those families would never be reached.
    for (const QWVStatusTable::Row& row : QWVStatusTable::rows()) {
        SCOPED_TRACE(testing::Message() << std::hex << row.sw);
        EXPECT_NE(row.sw >> 8, 0x61u);
        EXPECT_NE(row.sw >> 8, 0x6Cu);
        // The mask drops the low digit, so this excludes 63 C0 as well; its meaning has to come
        // from the family rule and not from a row.
        EXPECT_NE(row.sw & 0xFFF0, 0x63C0u);
        // Looks each row up by its own word. Two rows with the same word but different meanings or
        // texts would fail here, since one word can give only one reading.
        EXPECT_EQ(QWVStatusTable::read(row.sw).meaning, row.meaning);
        EXPECT_STREQ(QWVStatusTable::read(row.sw).text, row.text);
    }
}

// expected is written as a literal and value comes from the enumerator, so the two can disagree.
struct EdgeValue {
    std::uint32_t value;
    std::uint32_t expected;
    const char* text;
};

// The numbers callers and pages see stay those of the description, whatever
// the enumerators are called inside.
TEST(ResultValues, EachRangeKeepsItsNumbersAndHasATextForEach)
{
    using L = QWVLibraryCode;
    using C = QWVChannelCode;
    using T = QWVTransportCode;
    using A = QWVApiCode;
    using W = QWVStatusWord;
    // Numbers may repeat between the enums: 5 is Malformed for the channel and TimeOut for the
    // transport, and 0x60010003 appears for both library and transport. A bare number therefore
    // needs its enum to be understood.
    const EdgeValue cases[] = {
        {QWVValue(W::Ok), 0x9000, QWVText(W::Ok)},
        {QWVValue(W::OkAwaitingPress), 0x9001, QWVText(W::OkAwaitingPress)},
        {QWVValue(W::PressNotDecided), 0x6985, QWVText(W::PressNotDecided)},
        {QWVValue(W::PinBlocked), 0x6983, QWVText(W::PinBlocked)},
        {QWVValue(W::NoTriesLeft), 0x63C0, QWVText(W::NoTriesLeft)},
        {QWVValue(W::WrongData), 0x6A80, QWVText(W::WrongData)},
        {QWVValue(W::ChangeRefused), 0x6F87, QWVText(W::ChangeRefused)},
        {QWVValue(L::BatchFailed), 0x60010000, QWVText(L::BatchFailed)},
        {QWVValue(L::Cancelled), 0x60010002, QWVText(L::Cancelled)},
        {QWVValue(L::TimeOut), 0x60010003, QWVText(L::TimeOut)},
        {QWVValue(L::BadArgument), 0x60010004, QWVText(L::BadArgument)},
        {QWVValue(L::NoMemory), 0x60010006, QWVText(L::NoMemory)},
        {QWVValue(L::CryptoFailed), 0x60010009, QWVText(L::CryptoFailed)},
        {QWVValue(L::NoCertificate), 0x6001000C, QWVText(L::NoCertificate)},
        {QWVValue(L::NoDevice), 0x6001000D, QWVText(L::NoDevice)},
        {QWVValue(L::LowBattery), 0x60010010, QWVText(L::LowBattery)},
        {QWVValue(L::PinLocked), 0x60010011, QWVText(L::PinLocked)},
        {QWVValue(L::SingleFailed), 0x60020000, QWVText(L::SingleFailed)},
        {QWVValue(L::PinChangeRefused), 0x80000001, QWVText(L::PinChangeRefused)},
        {QWVValue(L::Refused), 0x30, QWVText(L::Refused)},
        {QWVValue(L::ReplyTooLarge), 0x150, QWVText(L::ReplyTooLarge)},
        {QWVValue(L::ReplyTooShort), 0xFFFF, QWVText(L::ReplyTooShort)},
        {QWVValue(L::EncodeFailed), 0xFFFE, QWVText(L::EncodeFailed)},
        {QWVValue(C::IdentificationTimeOut), 4, QWVText(C::IdentificationTimeOut)},
        {QWVValue(C::Malformed), 5, QWVText(C::Malformed)},
        {QWVValue(C::TransportFailed), 6, QWVText(C::TransportFailed)},
        {QWVValue(C::NoReplyLength), 7, QWVText(C::NoReplyLength)},
        {QWVValue(C::IdentificationFailed), 8, QWVText(C::IdentificationFailed)},
        {QWVValue(T::Ok), 0, QWVText(T::Ok)},
        {QWVValue(T::TimeOut), 5, QWVText(T::TimeOut)},
        {QWVValue(T::Removed), 12, QWVText(T::Removed)},
        {QWVValue(T::HandshakeTimeOut), 0x60010003, QWVText(T::HandshakeTimeOut)},
        {QWVValue(T::NoDevice), 0x6001000D, QWVText(T::NoDevice)},
        {QWVValue(T::BadArguments), 0xFFFFFFFF, QWVText(T::BadArguments)},
    };
    // Only the texts have to be unique, across all five enums, so that a message tells which layer
    // reported the failure even where the numbers coincide.
    std::set<std::string> texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, c.expected);
        // Catches empty and stub texts, which would pass the uniqueness check as long as they
        // occur once.
        EXPECT_GT(std::string(c.text).size(), 3u);
        EXPECT_TRUE(texts.insert(c.text).second) << "shared text";
    }
    // The API's codes are 0 to 17 in the order of its table.
    std::set<std::string> apiTexts;
    // These texts go into a set of their own because they may repeat one from above: the API's
    // PinLocked reads the same as the status word NoTriesLeft.
    for (std::uint32_t code = 0; code <= 17; ++code) {
        EXPECT_EQ(QWVValue(static_cast<A>(code)), code);
        EXPECT_TRUE(apiTexts.insert(QWVText(static_cast<A>(code))).second) << code;
    }
    EXPECT_STREQ(QWVText(A::PinLocked), "PIN locked (no tries left)");
    EXPECT_STREQ(QWVText(A::Cancelled), "cancelled by the user");
}

}  // namespace
