/*
 * Lays out one search result row by computing the frames of its four labels. The width reserved
 * for the distance steers the rest: setting it asks for a new layout, and layoutSubviews gives the
 * name and kind what remains.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXBranchCell.h"

#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "kit/ui/Label.h"

using kit::ui::Label;

QMXBranchCell::QMXBranchCell() : TableViewCell(QString::fromLatin1(kIdentifier))
{
    lbBankName_ = QMXSearchListParts::addLabel(*contentView(), 15, QColor(30, 30, 30), true);
    lbBankType_ = QMXSearchListParts::addLabel(*contentView(), 13, QColor(15, 169, 196));
    lbDistance_ = QMXSearchListParts::addLabel(*contentView(), 13, QColor(214, 33, 39));
    lbDistance_->setTextAlignment(kit::ui::TextAlignment::Right);
    lbAddress_ = QMXSearchListParts::addLabel(*contentView(), 13, QColor(110, 110, 110));
    lbAddress_->setNumberOfLines(2);
}

void QMXBranchCell::setDistanceLbWidth(double width)
{
    // Reused cells mostly get the same width again, which needs no new layout.
    if (width == distanceWidth_)
        return;
    distanceWidth_ = width;
    setNeedsLayout();
}

void QMXBranchCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    const double left = 12;
    const double right = b.width() - 12;
    // The first row is taller: its text sits at the bottom of it.
    const double top = b.height() - 72;
    lbDistance_->setFrame(QRectF(right - distanceWidth_, top + 8, distanceWidth_, 20));
    // With a content size of 320 by 80 and a distance width of 100, top is 8, the distance spans
    // 208 to 308 and the name 12 to 202. With width 0 the gap of 6 goes too and the name reaches
    // 308.
    const double nameRight = right - distanceWidth_ - (distanceWidth_ > 0 ? 6 : 0);
    lbBankName_->setFrame(QRectF(left, top + 8, std::max(0.0, nameRight - left), 20));
    lbBankType_->setFrame(QRectF(left, top + 30, std::max(0.0, nameRight - left), 16));
    lbAddress_->setFrame(QRectF(left, top + 46, right - left, 22));
}
