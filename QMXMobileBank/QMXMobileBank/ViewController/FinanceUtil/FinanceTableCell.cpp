/*
 * Builds the whole row in the constructor, centring icon, title and arrow vertically in the given
 * frame and passing their ownership to the content view.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceTableCell.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

FinanceTableCell::FinanceTableCell(const QString& title, const Image& icon, const QRectF& frame)
    : TableViewCell(kIdentifier)
{
    setFrame(frame);
    const double h = frame.height();
    const double w = frame.width();
    View& c = *contentView();
    // In a row 48 points high, (48 - 38) / 2 puts the icon at y = 5; the label lands at 6.5 and
    // the arrow at 16.5.
    auto image = std::make_unique<ImageView>(QRectF(10, (h - 38) / 2, 38, 38));
    image->setImage(icon);
    imgViewIcon_ = c.add(std::move(image));
    auto label = std::make_unique<Label>(QRectF(70, (h - 35) / 2, 160, 35));
    label->setText(title);
    label->setFont(systemFont(14));
    label->setTextColor(Qt::black);
    label->setBackgroundColor(Qt::transparent);
    labTitle_ = c.add(std::move(label));
    // Placed from the right edge: at width 320 it covers x = 285 to 295. No pointer is kept, as
    // the arrow does not change later.
    auto arrow = std::make_unique<ImageView>(QRectF(w - 35, (h - 15) / 2, 10, 15));
    arrow->setImage(Image::named(QStringLiteral("finance_arrow.png")));
    c.add(std::move(arrow));
}

FinanceTableCell::~FinanceTableCell() = default;
