/*
 * Draws a centred column of section titles and turns touches on it into title indices. A new touch
 * forgets the last reported index, and both the start and the moves of a touch go through one
 * function that calls the handler when the index changes. Drawing and hit testing share the same
 * top and row height, so they must change together.
 */
#include "kit/ui/SectionIndexBar.h"

#include "kit/ui/Touch.h"
#include "kit/ui/Types.h"

#include <QPainter>

#include <cmath>

namespace kit::ui {

SectionIndexBar::SectionIndexBar(const QRectF& frame) : View(frame) {}

void SectionIndexBar::setTitles(const QStringList& titles)
{
    if (titles_ == titles)
        return;
    titles_ = titles;
    setNeedsDisplay();
}

void SectionIndexBar::setTitleColor(const QColor& c)
{
    if (colour_ == c)
        return;
    colour_ = c;
    setNeedsDisplay();
}

// The titles stand in the middle of the bar.
double SectionIndexBar::top() const
{
    // Ten titles in a bar 400 high start at (400 - 140) / 2 = 130. Too many titles make this
    // negative, and the column overflows equally at both ends.
    return (bounds().height() - kRowHeight * titles_.size()) / 2;
}

int SectionIndexBar::indexAt(const QPointF& p) const
{
    if (titles_.isEmpty())
        return -1;
    // With top 130, y = 150 gives floor(20 / 14) = 1. Points above the column give the first title
    // and points below it the last, so a finger sliding past an end stays on that title; -1 comes
    // from an empty list alone.
    const double row = std::floor((p.y() - top()) / kRowHeight);
    if (row < 0)
        return 0;
    return static_cast<int>(std::min<double>(row, titles_.size() - 1));
}

void SectionIndexBar::report(const Touches& t)
{
    if (t.empty())
        return;
    const int i = indexAt(t.front()->locationIn(this));
    if (i < 0 || i == last_)
        return;
    last_ = i;
    if (onSelect_) {
        // Called through a copy, so the handler may replace onSelect_ while it runs.
        auto fn = onSelect_;
        fn(i);
    }
}

void SectionIndexBar::touchesBegan(const Touches& t)
{
    // Lets a new tap on the same title report again.
    last_ = -1;
    report(t);
}

void SectionIndexBar::touchesMoved(const Touches& t) { report(t); }

void SectionIndexBar::draw(QPainter& p, const QRectF& b) const
{
    p.setFont(systemFont(11, true));
    p.setPen(colour_);
    double y = top();
    for (const QString& title : titles_) {
        p.drawText(QRectF(b.left(), y, b.width(), kRowHeight), Qt::AlignCenter, title);
        y += kRowHeight;
    }
}

}  // namespace kit::ui
