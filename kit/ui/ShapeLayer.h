#pragma once

#include "kit/ui/Layer.h"

#include <QPainterPath>

namespace kit::ui {

// A path filled and stroked in the layer's bounds coordinates.
class ShapeLayer : public Layer {
public:
    const QPainterPath& path() const { return path_; }
    void setPath(const QPainterPath& p);
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& c);
    QColor strokeColor() const { return stroke_; }
    void setStrokeColor(const QColor& c);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w);
    // The part of the path stroked, as fractions of its length (0 to 1).
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double v);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double v);
    // The stroked part of the path.
    QPainterPath strokedPath() const;
    void drawContent(QPainter& painter) const override;

private:
    QPainterPath path_;
    QColor fill_{Qt::black};
    QColor stroke_;
    double lineWidth_ = 1;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
};

}  // namespace kit::ui
