/*
 * Holds the process-wide device profile and the identifier of this install. The model functions
 * start from the defaults in DeviceProfile and change the fields that differ, so a changed default
 * reaches the models that do not set it. The identifier lives in a file in the Library folder.
 */
#include "kit/core/Device.h"

#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <mutex>

namespace kit::core {

namespace {
std::mutex mutex;
DeviceProfile current;
}  // namespace

DeviceProfile DeviceProfile::iPhone5() { return {}; }

DeviceProfile DeviceProfile::iPhone4()
{
    DeviceProfile p;
    p.screenHeight = 480;
    p.machine = "iPhone4,1";
    return p;
}

DeviceProfile DeviceProfile::iPhone6()
{
    DeviceProfile p;
    p.screenWidth = 375;
    p.screenHeight = 667;
    p.systemVersion = "8.0";
    p.machine = "iPhone7,2";
    return p;
}

DeviceProfile DeviceProfile::iPhone6Plus()
{
    DeviceProfile p;
    p.screenWidth = 414;
    p.screenHeight = 736;
    p.scale = 3;
    p.systemVersion = "8.0";
    p.machine = "iPhone7,1";
    return p;
}

const DeviceProfile& Device::profile()
{
    std::lock_guard lock(mutex);
    return current;
}

void Device::setProfile(const DeviceProfile& profile)
{
    std::lock_guard lock(mutex);
    current = profile;
}

QString Device::identifierForVendor()
{
    QFile f(QDir(Paths::library()).filePath(".identifierForVendor"));
    if (f.open(QIODevice::ReadOnly)) {
        QString id = QString::fromLatin1(f.readAll()).trimmed();
        // An empty or damaged file does not parse as a UUID and is treated like a missing one.
        if (!QUuid(id).isNull())
            return id;
        // QFile refuses to open a file that is already open, so it is closed before the rewrite.
        f.close();
    }
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // If the file cannot be opened for writing, the new id is still returned but is not kept.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(id.toLatin1());
    return id;
}

}  // namespace kit::core
