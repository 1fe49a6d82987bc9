/*
 * Gives the base view a clear background, asks for a layout only when the inset really changes,
 * and funnels the border overloads into the one that writes to the layer.
 */
#include "QMXLibrary/View/QMXView.h"

QMXView::QMXView(const QRectF& frame) : View(frame)
{
    setBackgroundColor(Qt::transparent);
}

void QMXView::setInset(const kit::ui::EdgeInsets& i)
{
    if (inset_ == i)
        return;
    inset_ = i;
    setNeedsLayout();
}

void QMXView::borderShow() { borderShow(Qt::black); }

void QMXView::borderShow(const QColor& colour) { borderShow(colour, 1); }

void QMXView::borderShow(const QColor& colour, double width)
{
    layer().setBorderColor(colour);
    layer().setBorderWidth(width);
}
