#pragma once

#include "QMXLibrary/View/TZRGridEditViewDelegate.h"

#include <functional>
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"

class QMXScrollGridEditView;

namespace kit::ui {
class Label;
}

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
    static const QString kWeatherUpdataNotification;
    static constexpr double kWeatherStripHeight = 30;

    QString className() const override { return QStringLiteral("QMXFavoriteViewController"); }

    void viewDidLoad() override;
    MenuList menus() const override;
    void initMenus() override;
    void registerNotifications();
    void favoriteMenusChanged();
    void layoutGirdView();
    void addMoreItemButtonPressed(QMXScrollGridItem& item);
    // Redraws the weather line from the weather model's last reply: city, then
    // "weather , temperature"; a reply that is not an object changes nothing.
    void initWeather();
    kit::ui::View* viewOfWeather() const { return viewOfWeather_.get(); }
    kit::ui::Label* lbCity() const;
    kit::ui::Label* lbWeatherInfo() const;

    void gridViewDidRemoveItem(QMXScrollGridEditView& grid, QMXScrollGridItem& item) override;
    void gridViewDidInsertItem(QMXScrollGridEditView& grid, QMXScrollGridItem& moved, QMXScrollGridItem& to) override;

    QMXScrollGridEditView* editGridView() const;

protected:
    std::unique_ptr<QMXScrollGridView> makeGridView(const QRectF& frame) override;

private:
    void buildWeatherStrip();

    kit::core::WeakPtr<kit::ui::View> viewOfWeather_;
    kit::core::WeakPtr<kit::ui::View> lbCity_;
    kit::core::WeakPtr<kit::ui::View> lbWeatherInfo_;
    kit::core::Subscription weatherObservation_;
    kit::core::Subscription favoritesObservation_;
    kit::core::WeakPtrFactory<QMXFavoriteViewController> weakFactory_{this};
};
