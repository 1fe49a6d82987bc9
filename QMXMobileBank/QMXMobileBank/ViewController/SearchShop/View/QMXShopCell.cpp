/*
 * Builds a merchant row once in the constructor and places its parts on each layout pass. The
 * content view owns the picture and the labels, while the cell keeps plain pointers to them. The
 * two size setters only record a new value and ask for layout, and layoutSubviews then derives the
 * frames from it.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopCell.h"

#include "kit/ui/ImageView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "kit/ui/Label.h"

using kit::ui::Label;

QMXShopCell::QMXShopCell() : TableViewCell(QString::fromLatin1(kIdentifier))
{
    auto image = std::make_unique<kit::ui::ImageView>();
    image->setBackgroundColor(QColor(230, 230, 230));
    image->setContentMode(kit::ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    imageShop_ = contentView()->add(std::move(image));
    lbShopName_ = QMXSearchListParts::addLabel(*contentView(), 15, QColor(30, 30, 30), true);
    lbAddress_ = QMXSearchListParts::addLabel(*contentView(), 12, QColor(110, 110, 110));
    lbAddress_->setNumberOfLines(2);
    lbDistance_ = QMXSearchListParts::addLabel(*contentView(), 12, QColor(214, 33, 39));
}

void QMXShopCell::setDistanceLbHeight(double h)
{
    // An unchanged size returns early, so filling a row with the same value again costs no layout
    // pass.
    if (h == distanceHeight_)
        return;
    distanceHeight_ = h;
    setNeedsLayout();
}

void QMXShopCell::setImageWidth(double w)
{
    if (w == imageWidth_)
        return;
    imageWidth_ = w;
    setNeedsLayout();
}

void QMXShopCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    // The first row is taller: its content sits at the bottom, under the header.
    const double top = b.height() - 92;
    // The block is 92 pt high: 6 above, 80 of picture, 6 below. A 92 pt row gives top 0, and a 112
    // pt row gives top 20.
    imageShop_->setFrame(QRectF(10, top + 6, imageWidth_, 80));
    // With the default picture the text starts at 10 + 80 + 10 = 100, so a 320 pt wide row leaves
    // 320 - 100 - 10 = 210 for it. A narrower picture gives its width to the text.
    const double left = 10 + imageWidth_ + 10;
    const double width = std::max(0.0, b.width() - left - 10);
    lbShopName_->setFrame(QRectF(left, top + 6, width, 20));
    lbAddress_->setFrame(QRectF(left, top + 28, width, 34));
    lbDistance_->setFrame(QRectF(left, top + 64, width, distanceHeight_));
}
