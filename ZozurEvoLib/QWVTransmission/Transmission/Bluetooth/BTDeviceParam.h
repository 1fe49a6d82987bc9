#pragma once

#include <QByteArray>

#include <cstdint>

// The phone's name in a form the Bluetooth key takes: UTF-8, at most 38
// bytes, never ending inside a character, with a terminating zero.
class BTDeviceParam {
public:
    static constexpr int kMaxName = 38;
    static constexpr int kDestinationSize = kMaxName + 1;

    // dest holds at least kDestinationSize bytes; false (nothing written)
    // when no character boundary lies near the cut.
    static bool getBTDeviceName(char* dest);
    static bool getBTDeviceName(char* dest, const QByteArray& utf8Name);
};
