#pragma once

#include <QString>
#include <QVariant>

// The favourite-menu editor. For now it carries the class operations that
// keep the user's favourites: the menu model reads them back at every parse.
class QMXMenuSettingViewController {
public:
    // User defaults: the favourite menu IDs in the user's order.
    static const QString kFavoriteMenuCacheKey;

    // Stores the IDs of the menu model's favourites, in order (absent IDs
    // are left out), and synchronises.
    static void saveFavoriteMenusCache();
    // What is stored under the key; an invalid value when nothing is.
    static QVariant loadFavoriteMenusCache();
};
