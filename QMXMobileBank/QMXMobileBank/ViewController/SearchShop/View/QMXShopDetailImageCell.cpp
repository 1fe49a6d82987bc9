/*
 * Builds the row that heads the merchant detail, with a fixed square picture on the left and the
 * name above a wrapping description. The height is computed by a static function before a cell
 * exists, so its font and spacing must match what the constructor and layoutSubviews use.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopDetailImageCell.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"

#include <algorithm>

using kit::ui::Label;

QMXShopDetailImageCell::QMXShopDetailImageCell() : TableViewCell(QString::fromLatin1(kIdentifier))
{
    auto icon = std::make_unique<kit::ui::ImageView>();
    icon->setBackgroundColor(QColor(230, 230, 230));
    icon->setContentMode(kit::ui::ContentMode::ScaleAspectFill);
    icon->setClipsToBounds(true);
    imageViewIcon_ = contentView()->add(std::move(icon));
    auto title = std::make_unique<Label>();
    title->setFont(kit::ui::systemFont(16, true));
    lbTitle_ = contentView()->add(std::move(title));
    auto text = std::make_unique<Label>();
    text->setFont(kit::ui::systemFont(14));
    text->setTextColor(QColor(90, 90, 90));
    text->setNumberOfLines(0);
    textView_ = contentView()->add(std::move(text));
}

double QMXShopDetailImageCell::heightWithString(const QString& text)
{
    // On a 390 pt wide content view the description is 390 - 110 = 280 wide, the same as the width
    // measured here.
    const double measured = kit::ui::TextMetrics::shared().measure(text, kit::ui::systemFont(14), kTextWidth, 0).height();
    // The 40 is the 34 pt above the description plus 6 below it. A measured height of 120 gives
    // 160, and 51 gives 91, which is raised to 140.
    return std::max(measured + 40, 140.0);
}

void QMXShopDetailImageCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    imageViewIcon_->setFrame(QRectF(10, 10, 80, 80));
    // The text column starts at 10 + 80 + 10 = 100. The name ends at 32, just above the
    // description at 34.
    lbTitle_->setFrame(QRectF(100, 10, std::max(0.0, b.width() - 110), 22));
    textView_->setFrame(QRectF(100, 34, std::max(0.0, b.width() - 110), std::max(0.0, b.height() - 40)));
}
