#pragma once

#include "kit/ui/Control.h"

namespace kit::ui {

// Dots for pages; a tap right of the current dot goes one page on, left one
// page back (ValueChanged).
class PageControl : public Control {
public:
    explicit PageControl(const QRectF& frame = QRectF());
    QString className() const override { return QStringLiteral("UIPageControl"); }
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    void setCurrentPage(int p);
    bool hidesForSinglePage() const { return hidesSingle_; }
    void setHidesForSinglePage(bool h);
    QColor pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(const QColor& c);
    QColor currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(const QColor& c);
    void touchesEnded(const Touches& t) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesSingle_ = false;
    QColor tint_{255, 255, 255, 128};
    QColor currentTint_{Qt::white};
};

}  // namespace kit::ui
