/*
 * Builds a rate row from two labels that the table's owner fills; the constructor sets their looks
 * and layoutSubviews() their places.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateTableViewCell.h"

#include "kit/ui/Label.h"

using namespace kit::ui;

RateTableViewCell::RateTableViewCell() : TableViewCell(kIdentifier)
{
    auto title = std::make_unique<Label>();
    title->setFont(systemFont(17));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setTextColor(Qt::black);
    title->setBackgroundColor(Qt::transparent);
    labTitle_ = contentView()->add(std::move(title));
    auto rate = std::make_unique<Label>();
    rate->setTextAlignment(TextAlignment::Right);
    rate->setFont(systemFont(15));
    // Four decimals and the sign in the rate's narrow column.
    rate->setAdjustsFontSizeToFitWidth(true);
    rate->setTextColor(QColor(0, 163, 191));
    rate->setBackgroundColor(Qt::transparent);
    labRate_ = contentView()->add(std::move(rate));
}

RateTableViewCell::~RateTableViewCell() = default;

void RateTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double h = bounds().height();
    const double w = bounds().width();
    // Both labels are centred in height: in a row of 40 they start at 5. In a width of 300 the
    // rate runs from 210 to 285, so 15 stay free on the right.
    labTitle_->setFrame(QRectF(8, (h - 30) / 2, 220, 30));
    labRate_->setFrame(QRectF(w - 90, (h - 30) / 2, 75, 30));
}
