#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKSettingViewController.h"

#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"

namespace {

QString storedOrSeeded(const QString& key, const QString& seedSetting)
{
    auto& defaults = kit::core::UserDefaults::standard();
    QString value = defaults.string(key);
    if (!value.isEmpty())
        return value;
    value = kit::core::Settings::shared().string(seedSetting);
    defaults.set(key, value);
    defaults.synchronize();
    return value;
}

}  // namespace

void VYKSettingViewController::initConfig()
{
    QString first = storedOrSeeded("VYKIpConfig", "server.lanTestBase");
    QString second = storedOrSeeded("VYKPublicIpConfig", "server.secondTestBase");
    QMXShareUtil::setAppIPConfig(first);
    QMXShareUtil::setAppPublicIPConfig(second);
}
