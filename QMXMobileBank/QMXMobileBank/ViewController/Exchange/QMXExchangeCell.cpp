/*
 * Lays out a currency card once in the constructor and then refills the same labels and flag for
 * whichever row is shown. The constructor derives two columns from the given width and keeps
 * pointers to the views that change. show() writes a QMXExchangeDO into them, and
 * prepareForReuse() blanks them again. Selection and highlight are two flags that request a
 * redraw, and draw() combines them to pick the card's colours.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeCell.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeDO.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <QPainter>
#include <QPainterPath>

using namespace kit::ui;

namespace {

// Ownership of the label passes to the parent; the returned pointer stays usable as long as the
// parent keeps that label. Callers that need no later change, such as the captions, drop it.
Label* addLabel(View& parent, const QRectF& frame, double size, const QColor& colour, const QString& text = {})
{
    auto l = std::make_unique<Label>(frame);
    l->setFont(systemFont(size));
    l->setTextColor(colour);
    l->setText(text);
    return parent.add(std::move(l));
}

}  // namespace

QMXExchangeCell::QMXExchangeCell(double width) : TableViewCell(kIdentifier)
{
    setFrame(QRectF(0, 0, width, kHeight));
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    View& c = *contentView();
    c.setBackgroundColor(Qt::transparent);
    auto flag = std::make_unique<ImageView>(QRectF(22, 8, 30, 20));
    flagImg_ = c.add(std::move(flag));
    lbType_ = addLabel(c, QRectF(60, 6, 150, 24), 15, Qt::black);
    lbType_->setFont(systemFont(15, true));
    lbUnitl_ = addLabel(c, QRectF(width - 120, 6, 100, 24), 13, QColor(110, 110, 110));
    lbUnitl_->setTextAlignment(TextAlignment::Right);
    const QColor caption(120, 120, 120);
    const QColor value(0, 110, 170);
    const double col2 = width / 2;
    // Captions of up to four characters, values after them.
    const double capWidth = 72;
    // At width 320 the second column starts at 160 and the values start at 94 and 232. The left
    // value is then 160 - 94 - 4 = 62 points wide and the right one 320 - 232 - 14 = 74.
    const double col1Value = 22 + capWidth;
    const double col2Value = col2 + capWidth;
    addLabel(c, QRectF(22, 32, capWidth, 20), 13, caption, QStringLiteral("中间价"));
    lbMidPrice_ = addLabel(c, QRectF(col1Value, 32, col2 - col1Value - 4, 20), 13, value);
    addLabel(c, QRectF(col2, 32, capWidth, 20), 13, caption, QStringLiteral("现汇买入"));
    lbBuyPrice_ = addLabel(c, QRectF(col2Value, 32, width - col2Value - 14, 20), 13, value);
    addLabel(c, QRectF(22, 54, capWidth, 20), 13, caption, QStringLiteral("现钞买入"));
    lbCashBuyPrice_ = addLabel(c, QRectF(col1Value, 54, col2 - col1Value - 4, 20), 13, value);
    addLabel(c, QRectF(col2, 54, capWidth, 20), 13, caption, QStringLiteral("卖出价"));
    lbSellPrice_ = addLabel(c, QRectF(col2Value, 54, width - col2Value - 14, 20), 13, value);
}

QMXExchangeCell::~QMXExchangeCell() = default;

// Each text is overwritten, empty ones included, so no value of an earlier row stays on the card.
// The price labels follow the captions set in the constructor: chmrPrice goes under "现钞买入",
// mrPrice under "现汇买入".
void QMXExchangeCell::show(const QMXExchangeDO& row)
{
    lbType_->setText(row.hbName() + QStringLiteral("/") + row.ExchangehbName());
    lbUnitl_->setText(QStringLiteral("单位(%1)").arg(row.dwUnit()));
    lbMidPrice_->setText(row.zhjPrice());
    lbCashBuyPrice_->setText(row.chmrPrice());
    lbBuyPrice_->setText(row.mrPrice());
    lbSellPrice_->setText(row.chmchPrice());
    // Only names of the application's own images: a server text naming a
    // path is no image of ours.
    const QString& code = row.flagImg();
    // A code such as "USD" becomes "USD.png"; an empty code, or one with a slash or backslash such
    // as "a/b", skips the lookup and takes the fallback picture.
    const bool plainName = !code.isEmpty() && !code.contains(u'/') && !code.contains(u'\\');
    Image flag = plainName ? Image::named(code + QStringLiteral(".png")) : Image();
    // The name is settled before the fallback is loaded, so flagImageName() says "unknown.png"
    // both for a rejected code and for a code with no picture.
    flagName_ = flag.isNull() ? QStringLiteral("unknown.png") : code + QStringLiteral(".png");
    if (flag.isNull())
        flag = Image::named(flagName_);
    flagImg_->setImage(flag);
}

void QMXExchangeCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    for (Label* l : {lbType_, lbUnitl_, lbMidPrice_, lbBuyPrice_, lbCashBuyPrice_, lbSellPrice_})
        l->setText(QString());
    flagImg_->setImage(Image());
    flagName_.clear();
}

// The animated argument is ignored: the change appears with the next draw. An unchanged state
// returns early and asks for no redraw.
void QMXExchangeCell::setSelected(bool s, bool)
{
    if (selected_ == s)
        return;
    selected_ = s;
    setNeedsDisplay();
}

void QMXExchangeCell::setHighlighted(bool h)
{
    if (highlighted_ == h)
        return;
    highlighted_ = h;
    setNeedsDisplay();
}

void QMXExchangeCell::draw(QPainter& painter, const QRectF& bounds) const
{
    // Insets leave a margin around the card: bounds of 320 by 80 give a card of 300 by 78 at (10,
    // 1).
    const QRectF card(bounds.x() + 10, bounds.y() + 1, bounds.width() - 20, bounds.height() - 2);
    QPainterPath path;
    path.addRoundedRect(card, 5, 5);
    const bool lit = cardHighlighted();
    // save and restore keep the pen, brush and antialiasing set here from leaking into whatever
    // the painter draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lit ? QColor(Qt::white) : QColor(Qt::lightGray), 1));
    painter.setBrush(lit ? QColor(Qt::lightGray) : QColor(Qt::white));
    painter.drawPath(path);
    painter.restore();
}
