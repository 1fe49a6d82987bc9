#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>

#include <optional>

// Screen and device questions, answered from the device profile (never from
// the desktop this runs on).
class QMXDevice : public QMXObject {
public:
    // 3: 640 x 1136 pixels; 2: shorter side 640; 4: 1024; 5: 2048; else 1.
    static int screenSize();
    static bool screenIs4Inch();
    // 2 when the scale is exactly 2, else 1.
    static int screenDisplay();
    static bool screenIsRetina();
    static QString deviceOSVersion();
    // -1 when `version` is above the system version, 1 below, 0 equal.
    static int deviceOSVersion(double version);
    // The display name of the profile's machine identifier; none when unknown.
    static std::optional<QString> modeTypeName();
    static std::optional<QString> modeTypeName(const QString& machine);

    // The code for a screen of that many pixels.
    static int screenSizeCode(double widthPixels, double heightPixels);
};
