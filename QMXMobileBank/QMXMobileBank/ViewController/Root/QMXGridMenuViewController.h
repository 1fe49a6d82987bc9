#pragma once

#include "QMXMobileBank/QMXMobileBank/DataObject/MenuDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/core/Subscription.h"

#include <QString>

#include <functional>
#include <memory>

class QMXScrollGridItem;
class QMXScrollGridView;

// A tab of server menus as a grid of icons. It follows the menu model (the
// stored reply at once, the fresh one when it comes) and turns a tap into a
// native screen (by the menu's title), the menu's page in the bank web
// screen, or the login side bar when the page needs a signed-in user.
class QMXGridMenuViewController : public QMXBaseViewController {
public:
    static const QString kLifeAccisstantNotification;
    // The shop page the "lifeAccisstant" notification opens.
    static const QString kStorePage;
    // Settings: hosts (besides the server's own) whose https pages full-address
    // menus may open.
    static const QString kFullUrlHostsSetting;

    // Opens a bank page: a path below the server base, or a whole address
    // when `isUseFullURL` is set.
    using PageOpener = std::function<void(const QString& url, bool isUseFullURL)>;

    QMXGridMenuViewController();
    ~QMXGridMenuViewController() override;
    QString className() const override { return QStringLiteral("QMXGridMenuViewController"); }

    void setup() override;
    void viewDidLoad() override;

    // The screen's list of the menu model; none here.
    virtual MenuList menus() const;
    void loadData();
    // Rebuilds the grid's cells from the screen's menus (once the view is loaded).
    virtual void initMenus();
    void menusUpdata();
    void registerNotification();
    void menuItemButtonPressed(QMXScrollGridItem& item);
    void rightNavBarButtonPressed();
    void initnavLogoImg();
    void initNavBarControl();
    void visitlifeAccisstant();
    void showSecurityMessage();

    // Replaces the way bank pages open (the default pushes a stand-in that
    // records the address until the bank web screen takes its place).
    void setPageOpener(PageOpener opener) { pageOpener_ = std::move(opener); }
    void openBankPage(const QString& url, bool isUseFullURL);
    // An https address on the server's host or on a host the settings allow.
    static bool isAllowedFullURL(const QString& url);

    QMXScrollGridView* gridView() const;
    const MenuList& arrayOfGroupMenus() const { return arrayOfGroupMenus_; }
    kit::ui::View* navBarControl() const { return navBarControl_.get(); }

protected:
    // The grid the screen's scene holds (a plain scroll grid here).
    virtual std::unique_ptr<QMXScrollGridView> makeGridView(const QRectF& frame);
    // The menu's cell: its icon button loading the menu's picture, the tap
    // going to menuItemButtonPressed.
    std::shared_ptr<QMXScrollGridItem> itemForMenu(const std::shared_ptr<MenuDO>& menu);
    // Applies the menu grids' settings, gives the grid the items and rebuilds it.
    void showItems(std::vector<std::shared_ptr<QMXScrollGridItem>> items);

private:
    void defaultOpenBankPage(const QString& url, bool isUseFullURL);

    kit::core::WeakPtr<kit::ui::View> gridView_;
    MenuList arrayOfGroupMenus_;
    PageOpener pageOpener_;
    kit::core::WeakPtr<kit::ui::View> navBarControl_;
    kit::core::Subscription navBarControlTap_;
    kit::core::Subscription menusObservation_;
    kit::core::Subscription lifeObservation_;
    kit::core::WeakPtrFactory<QMXGridMenuViewController> weakFactory_{this};
};
