#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"

#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/core/UserDefaults.h"

#include <QVariantList>

const QString QMXMenuSettingViewController::kFavoriteMenuCacheKey = QStringLiteral("FavoriteMenuCache");

void QMXMenuSettingViewController::saveFavoriteMenusCache()
{
    QVariantList ids;
    for (const auto& menu : VYKLoadMenuModel::sharedModel().favoriteMenus()) {
        if (menu && menu->ID())
            ids.append(*menu->ID());
    }
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(kFavoriteMenuCacheKey, ids);
    defaults.synchronize();
}

QVariant QMXMenuSettingViewController::loadFavoriteMenusCache()
{
    auto& defaults = kit::core::UserDefaults::standard();
    return defaults.contains(kFavoriteMenuCacheKey) ? defaults.object(kFavoriteMenuCacheKey) : QVariant();
}
