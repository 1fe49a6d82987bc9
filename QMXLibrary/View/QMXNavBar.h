#pragma once

#include "QMXLibrary/View/QMXView.h"
#include "kit/ui/Image.h"

#include <memory>

class QMXBarButton;
class QMXBarButtonItem;
class QMXNavItem;

namespace kit::ui {
class ImageView;
class Label;
}

// The library's own navigation bar: a background image, a title area with a
// title or a logo, and at most one button on each side. Items are shown at
// the next layout.
class QMXNavBar : public QMXView {
public:
    explicit QMXNavBar(const QRectF& frame = QRectF());
    ~QMXNavBar() override;
    QString className() const override { return QStringLiteral("QMXNavBar"); }

    const std::shared_ptr<QMXNavItem>& topItem() const { return topItem_; }
    void setTopItem(std::shared_ptr<QMXNavItem> item);
    const std::shared_ptr<QMXBarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<QMXBarButtonItem> item);
    const std::shared_ptr<QMXBarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<QMXBarButtonItem> item);
    const kit::ui::Image& bgImg() const { return bgImg_; }
    // Stored only: shown at the next layout.
    void setBgImg(const kit::ui::Image& img) { bgImg_ = img; }

    QMXView* topView() const { return topView_; }
    QMXBarButton* leftButton() const { return leftButton_; }
    QMXBarButton* rightButton() const { return rightButton_; }
    kit::ui::Label* titleLabel() const { return titleLabel_; }
    kit::ui::ImageView* backgroundView() const { return background_; }
    // Null while the logo is off the bar.
    kit::ui::ImageView* logoView() const;

    // The size a side button takes for `item` on this bar.
    QSizeF barButtonSize(const QMXBarButtonItem& item) const;

    void layoutSubviews() override;

private:
    void layoutTitleArea(double offset);

    std::shared_ptr<QMXNavItem> topItem_;
    std::shared_ptr<QMXBarButtonItem> left_;
    std::shared_ptr<QMXBarButtonItem> right_;
    kit::ui::Image bgImg_;
    kit::ui::ImageView* background_ = nullptr;
    QMXBarButton* leftButton_ = nullptr;
    QMXBarButton* rightButton_ = nullptr;
    QMXView* topView_ = nullptr;
    kit::ui::Label* titleLabel_ = nullptr;
    kit::ui::ImageView* logo_ = nullptr;
    // The logo while it is off the bar.
    std::unique_ptr<kit::ui::View> logoOff_;
};
