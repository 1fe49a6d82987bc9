/*
 * Draws a rounded, bordered frame holding an address, a telephone number and an arrow, placed by
 * layoutSubviews from the cell's current size.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXBranchDetailCell.h"

#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "kit/ui/Label.h"

QMXBranchDetailCell::QMXBranchDetailCell()
{
    auto bg = std::make_unique<kit::ui::View>();
    bg->setClipsToBounds(true);
    bg->layer().setCornerRadius(10);
    // The grouped-table background.
    bg->setBackgroundColor(QColor(239, 239, 244));
    bg->layer().setBorderWidth(1);
    bgView_ = contentView()->add(std::move(bg));
    labelAddress_ = QMXSearchListParts::addLabel(*bgView_, 14, QColor(50, 50, 50));
    labelAddress_->setNumberOfLines(0);
    labelPhone_ = QMXSearchListParts::addLabel(*bgView_, 14, QColor(15, 169, 196));
    arrow_ = QMXSearchListParts::addLabel(*bgView_, 20, QColor(180, 180, 180));
    arrow_->setText(QStringLiteral("›"));
}

void QMXBranchDetailCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The labels sit inside bgView_, so they use this rectangle's size but not its origin. Content
    // of 320 by 100 gives a frame of 300 by 92: the address spans 6 to 62, the telephone starts at
    // 64, and both end 8 before the arrow at 278.
    const QRectF b = contentView()->bounds().adjusted(10, 4, -10, -4);
    bgView_->setFrame(b);
    labelAddress_->setFrame(QRectF(10, 6, std::max(0.0, b.width() - 40), std::max(0.0, b.height() - 36)));
    labelPhone_->setFrame(QRectF(10, b.height() - 28, std::max(0.0, b.width() - 40), 22));
    arrow_->setFrame(QRectF(b.width() - 22, 0, 12, b.height()));
}
