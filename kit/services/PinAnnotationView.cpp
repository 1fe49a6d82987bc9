/*
 * Paints a map pin as a needle, a coloured head and a pale highlight, all derived from the bounds'
 * width. Setting another colour requests a repaint, and draw then picks the matching head colour.
 */
#include "kit/services/PinAnnotationView.h"

#include <QPainter>
#include <QPainterPath>

namespace kit::services {

PinAnnotationView::PinAnnotationView(std::shared_ptr<const MapAnnotation> annotation, QString reuseIdentifier)
    : View(QRectF(0, 0, kWidth, kHeight)), annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier))
{
}

void PinAnnotationView::setPinColor(PinColor c)
{
    if (c == pinColor_)
        return;
    pinColor_ = c;
    setNeedsDisplay();
}

void PinAnnotationView::draw(QPainter& painter, const QRectF& bounds) const
{
    QColor head;
    switch (pinColor_) {
    case PinColor::Red: head = QColor(220, 40, 40); break;
    case PinColor::Green: head = QColor(40, 170, 60); break;
    case PinColor::Purple: head = QColor(140, 60, 190); break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double cx = bounds.center().x();
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    // Drawn before the head, which covers the needle's upper end. At 16 x 28 it runs from (8, 8)
    // to (8, 28).
    painter.drawLine(QPointF(cx, bounds.width() / 2), QPointF(cx, bounds.bottom()));
    painter.setPen(QPen(head.darker(140), 1));
    painter.setBrush(head);
    // One unit less than half the width leaves room for the outline: at width 16 the radius is 7
    // and the head spans 1 to 15.
    const double r = bounds.width() / 2 - 1;
    painter.drawEllipse(QPointF(cx, r + 1), r, r);
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(cx - r / 3, r / 1.6), r / 3.5, r / 3.5);
    painter.restore();
}

}  // namespace kit::services
