/*
 * Builds a row with a title on the left, wrapping text in the middle and an arrow on the right.
 * The static height function lets a table size the row before any cell exists. Its font, width and
 * margins therefore have to stay in step with the constructor and layoutSubviews.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopDetaiTextCell.h"

#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"

#include <algorithm>

using kit::ui::Label;

QMXShopDetaiTextCell::QMXShopDetaiTextCell() : TableViewCell(QString::fromLatin1(kIdentifier))
{
    auto title = std::make_unique<Label>();
    title->setFont(kit::ui::systemFont(13));
    title->setTextColor(QColor(120, 120, 120));
    lbTitle_ = contentView()->add(std::move(title));
    auto text = std::make_unique<Label>();
    text->setFont(kit::ui::systemFont(14));
    text->setTextColor(QColor(40, 40, 40));
    text->setNumberOfLines(0);
    textView_ = contentView()->add(std::move(text));
    auto arrow = std::make_unique<Label>();
    arrow->setText(QStringLiteral("›"));
    arrow->setFont(kit::ui::systemFont(20));
    arrow->setTextColor(QColor(180, 180, 180));
    arrow_ = contentView()->add(std::move(arrow));
}

double QMXShopDetaiTextCell::heightWithString(const QString& text)
{
    // The font must equal the one given to textView_ in the constructor, or the measured height
    // would not fit the drawn text.
    const double measured = kit::ui::TextMetrics::shared().measure(text, kit::ui::systemFont(14), kTextWidth, 0).height();
    // The 30 is the 15 pt margin above and below the text. A measured height of 40 gives a row of
    // 70, while 17 gives 47, which is raised to 54.
    return std::max(measured + 30, 54.0);
}

void QMXShopDetaiTextCell::setArrowWidth(double w)
{
    if (w == arrowWidth_)
        return;
    arrowWidth_ = w;
    setNeedsLayout();
}

void QMXShopDetaiTextCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    lbTitle_->setFrame(QRectF(10, 15, 72, 20));
    arrow_->setFrame(QRectF(b.width() - 10 - arrowWidth_, 0, arrowWidth_, b.height()));
    // The text ends 4 pt before the arrow. On a 370 pt wide content view with the 12 pt arrow,
    // right is 344 and the text gets 344 - 84 = 260, the width used for measuring. An arrow width
    // of 0 gives those 12 pt to the text.
    const double right = b.width() - 14 - arrowWidth_;
    textView_->setFrame(QRectF(84, 15, std::max(0.0, right - 84), std::max(0.0, b.height() - 30)));
}
