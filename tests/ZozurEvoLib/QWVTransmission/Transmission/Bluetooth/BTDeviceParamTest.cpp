/*
 * Checks that a phone name is copied into a fixed buffer as a terminated string of at most 38
 * bytes, without splitting a UTF-8 character. A table gives the name and the expected text, or no
 * value when the copy must be refused.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BTDeviceParam.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BTDeviceName, IsCutAtACharacterBoundary)
{
    struct Case {
        const char* name;
        QByteArray phone;
        // No value means the call returns false; an empty array means success with an empty name.
        std::optional<QByteArray> written;
    };
    const QByteArray a38(38, 'a');
    const QByteArray two = QByteArray::fromHex("C3A9");  // é
    const QByteArray three = QByteArray::fromHex("E4B8AD");  // 中
    // Two traces: 37 c's and C3 A9 would leave a lone C3 at 38 bytes, so the cut moves back to 37;
    // 36 g's and E4 B8 AD would leave two of three bytes, so it moves back to 36.
    const Case cases[] = {
        {"short", QByteArrayLiteral("iPhone"), QByteArrayLiteral("iPhone")},
        {"empty", QByteArray(), QByteArray()},
        {"38 bytes", a38, a38},
        {"40 ASCII bytes", QByteArray(40, 'b'), QByteArray(38, 'b')},
        {"38th and 39th bytes one character", QByteArray(37, 'c') + two + "d", QByteArray(37, 'c')},
        {"38th byte ends a character", QByteArray(36, 'e') + two + "ff", QByteArray(36, 'e') + two},
        {"38th byte in the middle of three", QByteArray(36, 'g') + three, QByteArray(36, 'g')},
        {"no first byte within reach", QByteArray(30, 'h') + QByteArray(10, '\x80'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra byte past the end is a guard: it is filled with Z and must still be Z after
        // every call.
        char dest[BTDeviceParam::kDestinationSize + 1];
        std::memset(dest, 'Z', sizeof dest);
        const bool ok = BTDeviceParam::getBTDeviceName(dest, c.phone);
        EXPECT_EQ(ok, c.written.has_value());
        if (c.written)
            EXPECT_EQ(QByteArray(dest), *c.written);
        else
            EXPECT_EQ(dest[0], 'Z');
        EXPECT_EQ(dest[BTDeviceParam::kDestinationSize], 'Z');
    }
    EXPECT_FALSE(BTDeviceParam::getBTDeviceName(nullptr, "x"));
}

}  // namespace
