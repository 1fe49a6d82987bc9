/*
 * Splits a table row into two layers: the cell itself paints the highlight, the disclosure arrow
 * and the separator, while a content view above it holds the image and labels. The accessors build
 * those subviews on demand, and layoutSubviews() places the ones that exist from left to right.
 * Setters store state and ask for a redraw or layout instead of painting at once.
 */
#include "kit/ui/TableViewCell.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <QPainter>

namespace kit::ui {

TableViewCell::TableViewCell(const QString& reuseIdentifier) : View(QRectF(0, 0, 320, 44)), reuseId_(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
    auto content = std::make_unique<View>(bounds());
    content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    content_ = addSubview(std::move(content));
}

TableViewCell::~TableViewCell() = default;

Label* TableViewCell::textLabel()
{
    if (!text_)
        text_ = content_->add(std::make_unique<Label>());
    setNeedsLayout();
    return text_;
}

// Creating this label halves the text label's width, so the row must be laid out again. content_
// owns the label; detail_ only borrows it.
Label* TableViewCell::detailTextLabel()
{
    if (!detail_) {
        auto d = std::make_unique<Label>();
        d->setFont(systemFont(14));
        d->setTextColor(QColor(142, 142, 147));
        d->setTextAlignment(TextAlignment::Right);
        detail_ = content_->add(std::move(d));
    }
    setNeedsLayout();
    return detail_;
}

ImageView* TableViewCell::imageView()
{
    if (!image_)
        image_ = content_->add(std::make_unique<ImageView>());
    setNeedsLayout();
    return image_;
}

void TableViewCell::setSelected(bool s, bool)
{
    if (selected_ == s)
        return;
    selected_ = s;
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool h)
{
    if (highlighted_ == h)
        return;
    highlighted_ = h;
    setNeedsDisplay();
}

void TableViewCell::setSelectionStyle(SelectionStyle v)
{
    if (selectionStyle_ == v)
        return;
    selectionStyle_ = v;
    setNeedsDisplay();
}

void TableViewCell::setAccessoryType(Accessory a)
{
    if (accessory_ == a)
        return;
    accessory_ = a;
    // The accessory takes width from the content view, so a redraw alone would leave the labels at
    // their old size.
    setNeedsLayout();
    setNeedsDisplay();
}

// Goes through the virtual setters, so subclass overrides run too. Text, image and accessory keep
// their old values.
void TableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::setSeparator(bool shown, const QColor& colour)
{
    if (separator_ == shown && separatorColor_ == colour)
        return;
    separator_ = shown;
    separatorColor_ = colour;
    setNeedsDisplay();
}

// For a 320 by 44 cell with an accessory, the content is 287 wide. A 29 by 29 image sits at x 15,
// y 7.5 and moves x to 59, leaving w = 213, or 106.5 for each label when both exist.
void TableViewCell::layoutSubviews()
{
    const QRectF b = bounds();
    content_->setFrame(QRectF(0, 0, b.width() - (accessory_ == Accessory::None ? 0 : 33), b.height()));
    double x = 15;
    if (image_ && !image_->image().isNull()) {
        const QSizeF s = image_->image().size();
        image_->setFrame(QRectF(x, (b.height() - s.height()) / 2, s.width(), s.height()));
        x += s.width() + 15;
    }
    const double w = content_->bounds().width() - x - 15;
    if (text_)
        text_->setFrame(QRectF(x, 0, detail_ ? w / 2 : w, b.height()));
    if (detail_)
        detail_->setFrame(QRectF(x + w / 2, 0, w / 2, b.height()));
}

void TableViewCell::draw(QPainter& p, const QRectF& b) const
{
    if ((selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None)
        p.fillRect(b, QColor(217, 217, 217));
    if (accessory_ == Accessory::DisclosureIndicator) {
        QPen pen(QColor(199, 199, 204), 2);
        p.setPen(pen);
        const double cx = b.right() - 20, cy = b.center().y();
        p.drawLine(QPointF(cx - 4, cy - 6), QPointF(cx + 2, cy));
        p.drawLine(QPointF(cx + 2, cy), QPointF(cx - 4, cy + 6));
    }
    if (separator_) {
        p.setPen(QPen(separatorColor_, 0.5));
        // The pen is 0.5 thick, so centring it 0.25 above the bottom keeps the whole stroke inside
        // the cell.
        p.drawLine(QPointF(15, b.bottom() - 0.25), QPointF(b.right(), b.bottom() - 0.25));
    }
}

}  // namespace kit::ui
