/*
 * Lays a rounded outline over an ordinary button: the base class paints first, then the frame is
 * stroked on top. The content insets and the outline share one constant, so text and frame move
 * together.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXRoundButton.h"

#include <QPainter>

QMXRoundButton::QMXRoundButton(const QRectF& frame) : Button(frame)
{
    setContentEdgeInsets({kOutlineInset, kOutlineInset, kOutlineInset, kOutlineInset});
}

void QMXRoundButton::draw(QPainter& painter, const QRectF& bounds) const
{
    Button::draw(painter, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(15, 169, 196), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(kOutlineInset, kOutlineInset, -kOutlineInset, -kOutlineInset), 2, 2);
    painter.restore();
}
