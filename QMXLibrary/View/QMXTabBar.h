#pragma once

#include "QMXLibrary/View/QMXTabBarButton.h"
#include "kit/ui/Image.h"

#include <memory>
#include <vector>

class QMXTabBar;

// Told of selections on the bar, first the item, then its position (-1 for
// an item the bar does not hold); not owned by the bar.
class QMXTabBarDelegate {
public:
    virtual ~QMXTabBarDelegate() = default;
    virtual void qmxTabBar(QMXTabBar& /*bar*/, const std::shared_ptr<QMXTabBarItem>& /*item*/) {}
    virtual void qmxTabBar(QMXTabBar& /*bar*/, long /*index*/) {}
    kit::core::WeakPtr<QMXTabBarDelegate> tabBarDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<QMXTabBarDelegate> weakFactory_{this};
};

// The tab bar: one button per item, equal widths, tagged 4096 + index.
class QMXTabBar : public QMXView, public QMXTabBarButtonDelegate {
public:
    explicit QMXTabBar(const QRectF& frame = QRectF());
    ~QMXTabBar() override;
    QString className() const override { return QStringLiteral("QMXTabBar"); }

    const std::vector<std::shared_ptr<QMXTabBarItem>>& items() const { return items_; }
    // Stored only: shown at the next layout.
    void setItems(std::vector<std::shared_ptr<QMXTabBarItem>> items) { items_ = std::move(items); }
    const kit::ui::Image& bgImg() const { return bgImg_; }
    void setBgImg(const kit::ui::Image& img) { bgImg_ = img; }
    const std::shared_ptr<QMXTabBarItem>& selectedItem() const { return selected_; }
    void setSelectedItem(std::shared_ptr<QMXTabBarItem> item);
    QMXTabBarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(QMXTabBarDelegate* d);
    bool contentClips() const { return contentClips_; }
    void setContentClips(bool c) { contentClips_ = c; }

    // The position of `item` in items(), -1 when it is not there.
    long indexOfItem(const QMXTabBarItem* item) const;
    QMXTabBarButton* buttonAt(long index) const;
    QMXView* itemsView() const { return itemsView_; }

    void qmxTabBarButton(QMXTabBarButton& button, const std::shared_ptr<QMXTabBarItem>& item) override;
    void layoutSubviews() override;

private:
    void resetItemView();

    std::vector<std::shared_ptr<QMXTabBarItem>> items_;
    std::shared_ptr<QMXTabBarItem> selected_;
    kit::ui::Image bgImg_;
    kit::core::WeakPtr<QMXTabBarDelegate> delegate_;
    bool contentClips_ = false;
    long lastIndex_ = -1;
    QMXView* mainView_ = nullptr;
    kit::ui::ImageView* background_ = nullptr;
    QMXView* contentView_ = nullptr;
    QMXView* itemsView_ = nullptr;
};
