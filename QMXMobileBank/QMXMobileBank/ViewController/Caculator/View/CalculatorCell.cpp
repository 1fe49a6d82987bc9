/*
 * Draws a table row whose look follows its selected and highlighted state and whose corners can be
 * rounded one by one. State changes go through the base class and then restyle, which sets
 * colours, arrow image and separator. Rounding is done with a mask built from the current bounds,
 * so the chosen corners are remembered and the mask is rebuilt at each layout.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorCell.h"

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/TableView.h"

#include <QPainterPath>

using namespace kit::ui;

namespace {

// Walks the outline clockwise from the top left. A corner that is not chosen gets radius 0, so its
// curve starts and ends on the corner point and the corner stays square. For a 300 by 44 rectangle
// with both top corners (1 | 2 = 3), the path starts at (8, 0), runs to (292, 0), curves to (300,
// 8), then goes straight down to (300, 44).
QPainterPath roundedPath(const QRectF& r, CalculatorCell::Corners corners)
{
    const double k = 8;
    const auto radius = [&](CalculatorCell::Corners c) { return (corners & c) != 0 ? k : 0.0; };
    QPainterPath path;
    path.moveTo(r.left() + radius(CalculatorCell::kTopLeft), r.top());
    path.lineTo(r.right() - radius(CalculatorCell::kTopRight), r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius(CalculatorCell::kTopRight)));
    path.lineTo(r.right(), r.bottom() - radius(CalculatorCell::kBottomRight));
    path.quadTo(r.bottomRight(), QPointF(r.right() - radius(CalculatorCell::kBottomRight), r.bottom()));
    path.lineTo(r.left() + radius(CalculatorCell::kBottomLeft), r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius(CalculatorCell::kBottomLeft)));
    path.lineTo(r.left(), r.top() + radius(CalculatorCell::kTopLeft));
    path.quadTo(r.topLeft(), QPointF(r.left() + radius(CalculatorCell::kTopLeft), r.top()));
    path.closeSubpath();
    return path;
}

}  // namespace

CalculatorCell::CalculatorCell(const QRectF& frame) : TableViewCell(kIdentifier)
{
    setFrame(frame);
    setBackgroundColor(Qt::white);
    textLabel()->setBackgroundColor(Qt::transparent);
    textLabel()->setTextColor(QColor(136, 136, 136));
    auto title = std::make_unique<Label>();
    title->setFont(systemFont(16));
    title_ = add(std::move(title));
    arrow_ = add(std::make_unique<ImageView>());
    auto line = std::make_unique<View>();
    line->setBackgroundColor(QColor(225, 225, 225));
    separator_ = add(std::move(line));
    // Styling and layout both use the title, arrow and separator, so they come after all three
    // have been added.
    restyle(false);
    layoutSubviews();
}

CalculatorCell::~CalculatorCell() = default;

void CalculatorCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = bounds();
    // In a cell 300 wide and 44 high the title spans x 20 to 260, the arrow sits at (270, 15) and
    // the separator spans x 15 to 285 at y 43.
    title_->setFrame(QRectF(20, 0, b.width() - 60, b.height()));
    arrow_->setFrame(QRectF(b.width() - 30, (b.height() - 14) / 2, 8, 14));
    separator_->setFrame(QRectF(15, b.height() - 1, b.width() - 30, 1));
    // The mask's path does not follow the bounds by itself; without this a resized cell would be
    // cut to its old shape.
    if (corners_)
        roundCorners(corners_);
}

void CalculatorCell::roundCorners(CalculatorCell::Corners corners)
{
    // Kept for layoutSubviews, which calls back with the same value. Zero also stops the
    // rebuilding there.
    corners_ = corners;
    if (!corners) {
        layer().setMask(nullptr);
        return;
    }
    auto mask = std::make_shared<ShapeLayer>();
    mask->setFrame(bounds());
    mask->setPath(roundedPath(bounds(), corners));
    mask->setFillColor(Qt::black);
    layer().setMask(std::move(mask));
}

// Both branches set the same four properties, so the result does not depend on the earlier look,
// and the latest call wins.
void CalculatorCell::restyle(bool lit)
{
    if (lit) {
        setBackgroundColor(QColor(214, 33, 39));
        arrow_->setImage(Image::named(QStringLiteral("arrow_white_right.png")));
        title_->setTextColor(Qt::white);
        separator_->setHidden(true);
    } else {
        setBackgroundColor(Qt::white);
        arrow_->setImage(Image::named(QStringLiteral("arrow_gray_right.png")));
        title_->setTextColor(QColor(90, 90, 90));
        separator_->setHidden(false);
    }
}

void CalculatorCell::setSelected(bool s, bool animated)
{
    TableViewCell::setSelected(s, animated);
    restyle(s);
}

void CalculatorCell::setHighlighted(bool h)
{
    TableViewCell::setHighlighted(h);
    restyle(h);
}
