/*
 * Answers questions about the screen, system version and model from the values in the device
 * profile. Screen size is turned into pixels and then into a small code, mostly by the shorter
 * side; the model name comes from a fixed table.
 */
#include "QMXLibrary/Common/QMXDevice.h"

#include "kit/core/Device.h"
#include "kit/core/Numbers.h"

#include <QHash>

#include <algorithm>
#include <cmath>

int QMXDevice::screenSizeCode(double widthPixels, double heightPixels)
{
    // Written as negated comparisons so that NaN is caught as well as zero and negatives. One bad
    // side replaces both, and 320 by 480 then gives code 1.
    if (!(widthPixels > 0) || !(heightPixels > 0)) {
        widthPixels = 320;
        heightPixels = 480;
    }
    // Sorting the sides makes the code independent of orientation: 1136 by 640 and 640 by 1136
    // both give 3, while 640 by 960 gives 2.
    const double shorter = std::min(widthPixels, heightPixels);
    const double longer = std::max(widthPixels, heightPixels);
    if (shorter == 640)
        return longer == 1136 ? 3 : 2;
    if (shorter == 1024)
        return 4;
    if (shorter == 2048)
        return 5;
    return 1;
}

int QMXDevice::screenSize()
{
    const auto& p = kit::core::Device::profile();
    // screenSizeCode compares for exact equality, so the products are rounded first; 320 points at
    // scale 2 give 640.
    return screenSizeCode(std::round(p.screenWidth * p.scale), std::round(p.screenHeight * p.scale));
}

bool QMXDevice::screenIs4Inch() { return screenSize() == 3; }
// A scale of 3 gives 1, so screenIsRetina is false there too.
int QMXDevice::screenDisplay() { return kit::core::Device::profile().scale == 2 ? 2 : 1; }
bool QMXDevice::screenIsRetina() { return screenDisplay() == 2; }
QString QMXDevice::deviceOSVersion() { return kit::core::Device::profile().systemVersion; }

int QMXDevice::deviceOSVersion(double version)
{
    // Both as single precision, the way the version text reads as a number.
    const float system = kit::core::Numbers::parseFloat(deviceOSVersion());
    // A value such as 7.1 differs between double and single precision, so without this narrowing
    // equal versions would compare as different. With a system at 7.1, asking for 8.0 gives -1 and
    // for 7.0 gives 1.
    const float asked = static_cast<float>(version);
    if (asked > system)
        return -1;
    if (asked < system)
        return 1;
    return 0;
}

std::optional<QString> QMXDevice::modeTypeName() { return modeTypeName(kit::core::Device::profile().machine); }

std::optional<QString> QMXDevice::modeTypeName(const QString& machine)
{
    // Built once, on the first call. The lookup needs the exact identifier, including its case.
    static const QHash<QString, QString> names = {
        {"i386", "iPhone Simulator"},
        {"x86_64", "iPhone Simulator"},
        {"iPhone1,1", "iPhone 2G"},
        {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4(GSM)"},
        {"iPhone3,2", "iPhone 4(GSM Rev A)"},
        {"iPhone3,3", "iPhone 4(CDMA)"},
        {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone 5(GSM)"},
        {"iPhone5,2", "iPhone 5(GSM+CDMA)"},
        {"iPhone5,3", "iPhone 5c(GSM)"},
        {"iPhone5,4", "iPhone 5c(Global)"},
        {"iPhone6,1", "iphone 5s(GSM)"},
        {"iPhone6,2", "iphone 5s(Global)"},
        {"iPhone7,1", "iphone 6plus"},
        {"iPhone7,2", "iphone 6"},
        {"iPod1,1", "iPod Touch 1G"},
        {"iPod2,1", "iPod Touch 2G"},
        {"iPod3,1", "iPod Touch 3G"},
        {"iPod4,1", "iPod Touch 4G"},
        {"iPod5,1", "iPod Touch 5G"},
        {"iPad1,1", "iPad"},
        {"iPad2,1", "iPad 2(WiFi)"},
        {"iPad2,2", "iPad 2(GSM)"},
        {"iPad2,3", "iPad 2(CDMA)"},
        {"iPad2,4", "iPad 2(WiFi + New Chip)"},
        {"iPad3,1", "iPad 3(WiFi)"},
        {"iPad3,2", "iPad 3(GSM+CDMA)"},
        {"iPad3,3", "iPad 3(GSM)"},
        {"iPad3,4", "iPad 4(WiFi)"},
        {"iPad3,5", "iPad 4(GSM)"},
        {"iPad3,6", "iPad 4(GSM+CDMA)"},
        {"iPad2,5", "iPad mini (WiFi)"},
        {"iPad2,6", "iPad mini (GSM)"},
        {"iPad2,7", "ipad mini (GSM+CDMA)"},
    };
    const auto it = names.constFind(machine);
    if (it == names.constEnd())
        return std::nullopt;
    return it.value();
}
