#pragma once

#include "QMXLibrary/View/TZRGridEditViewDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"

class QMXScrollGridEditView;

// The "我的最爱" tab: the user's favourites in an editable grid, ending in a
// fixed "增加功能" cell. Deleting (default favourites cannot be deleted) and
// dragging store the favourites at once; the editor's "保存" rebuilds the grid.
class QMXFavoriteViewController : public QMXGridMenuViewController, public TZRGridEditViewDelegate {
public:
    static const QString kFavoriteMenusChangedNotification;
    static const QString kAddItemTitle;
    static const QString kAddItemID;
    // On screens below QMXBankViewController::kShortScreen the grid is this much shorter.
    static constexpr double kShorterBy = 108;

    QString className() const override { return QStringLiteral("QMXFavoriteViewController"); }

    void viewDidLoad() override;
    MenuList menus() const override;
    void initMenus() override;
    void registerNotifications();
    void favoriteMenusChanged();
    void layoutGirdView();
    void addMoreItemButtonPressed(QMXScrollGridItem& item);

    void gridViewDidRemoveItem(QMXScrollGridEditView& grid, QMXScrollGridItem& item) override;
    void gridViewDidInsertItem(QMXScrollGridEditView& grid, QMXScrollGridItem& moved, QMXScrollGridItem& to) override;

    QMXScrollGridEditView* editGridView() const;

protected:
    std::unique_ptr<QMXScrollGridView> makeGridView(const QRectF& frame) override;

private:
    kit::core::Subscription favoritesObservation_;
    kit::core::WeakPtrFactory<QMXFavoriteViewController> weakFactory_{this};
};
