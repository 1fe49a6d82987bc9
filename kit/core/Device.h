#pragma once

#include <QString>

namespace kit::core {

// What the code knows of "the phone": the logical screen in points, its
// scale, the system version and names, locale and time zone. Geometry in the
// system is in points of this screen, never the desktop monitor's.
struct DeviceProfile {
    double screenWidth = 320;
    double screenHeight = 568;
    double scale = 2;
    QString systemName = QStringLiteral("iPhone OS");
    QString systemVersion = QStringLiteral("7.0");
    QString model = QStringLiteral("iPhone");
    QString machine = QStringLiteral("iPhone6,2");
    QString locale = QStringLiteral("zh_CN");
    QString timeZone = QStringLiteral("Asia/Shanghai");
    QString appVersion = QStringLiteral("1.0.0");

    static DeviceProfile iPhone5();      // 320x568 @2x (the default)
    static DeviceProfile iPhone4();      // 320x480 @2x
    static DeviceProfile iPhone6();      // 375x667 @2x
    static DeviceProfile iPhone6Plus();  // 414x736 @3x
};

class Device {
public:
    static const DeviceProfile& profile();
    static void setProfile(const DeviceProfile& profile);
    // A per-install identifier, made once and kept in the Library folder.
    static QString identifierForVendor();
};

}  // namespace kit::core
