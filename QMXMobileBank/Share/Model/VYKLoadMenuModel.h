#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "QMXMobileBank/QMXMobileBank/DataObject/MenuDO.h"
#include "kit/core/WeakPtr.h"

#include <QString>

#include <memory>

class QMXHTTPRequest;

// The process's menu model: fetches "common/bankMenu.do", keeps the text of
// the last usable reply under "menu" and splits it into the lists the tabs
// show. A fresh usable reply posts "MenuUpdataNotification", then
// "BannerNotification". A reply that cannot be used changes nothing: the
// lists stay, so the user's favourites are never saved away as empty.
// Main thread only.
class VYKLoadMenuModel final : public QMXHTTPRequestDelegate {
public:
    static const QString kMenuUpdataNotification;
    static const QString kBannerNotification;
    // User defaults: the last usable reply text.
    static const QString kMenuCacheKey;
    static const QString kMenuPath;

    static VYKLoadMenuModel& sharedModel();

    // A request unless one is loading.
    static void loadMenu();
    // Parses the stored reply, if any; nothing is posted.
    static void loadCacheMenu();

    void sendRequestLoadMenu();
    // True when the reply is usable ("status" "1", a non-empty "dataList");
    // only then are the lists rebuilt from it.
    bool parseData(const QString& text);
    void saveResponseString(const QString& text);
    void postNotifications();
    void requestFailed(QMXHTTPRequest* request) override;
    using QMXHTTPRequestDelegate::request;

    const MenuList& allMenus() const { return allMenus_; }
    const MenuList& favoriteMenus() const { return favoriteMenus_; }
    void setFavoriteMenus(MenuList v) { favoriteMenus_ = std::move(v); }
    const MenuList& defaultFavoriteMenus() const { return defaultFavoriteMenus_; }
    const MenuList& bankMenus() const { return bankMenus_; }
    const MenuList& lifeAssistantMenus() const { return lifeAssistantMenus_; }
    QMXHTTPRequest* request() const { return request_.get(); }
    bool isLoading() const;

    // Back to the state of a new process: no lists, no request, the first
    // parse still to come (tests).
    void reset();

private:
    VYKLoadMenuModel();
    ~VYKLoadMenuModel() override;
    void menuReplyArrived(QMXHTTPRequest* request);
    void releaseSubMenus();

    MenuList allMenus_;
    MenuList favoriteMenus_;
    MenuList defaultFavoriteMenus_;
    MenuList bankMenus_;
    MenuList lifeAssistantMenus_;
    std::unique_ptr<QMXHTTPRequest> request_;
    bool parsedOnce_ = false;
    kit::core::WeakPtrFactory<VYKLoadMenuModel> weakFactory_{this};
};
