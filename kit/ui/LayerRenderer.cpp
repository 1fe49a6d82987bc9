/*
 * Walks a layer tree depth first and paints it with QPainter, one Pass object carrying the options
 * and a drawing switch through the recursion. Both render entry points hold a PresentationFrame,
 * so animated values are read at a single instant. paint handles a layer's placement and opacity,
 * then paintBody paints it and calls paint for the sublayers. With onlyAbove set, the switch
 * starts off and the walk still enters the earlier layers, because ancestors' transforms, clips
 * and opacity shape what lies above.
 */
#include "kit/ui/LayerRenderer.h"

#include "kit/ui/Layer.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// drawing is not reset when the recursion returns, so a layer deep in the tree can switch on
// painting for everything visited after it, including its ancestors' borders. options is a
// reference and must outlive the pass.
struct Pass {
    const LayerRenderer::Options& options;
    bool drawing;

    void paint(QPainter& p, const Layer& layer, bool applyOwnTransform);
    void paintBody(QPainter& p, const Layer& layer);
};

QPainterPath roundedPath(const QRectF& r, double radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    return path;
}

void Pass::paint(QPainter& p, const Layer& layer, bool applyOwnTransform)
{
    // A skipped layer that is also the onlyAbove marker must still flip the switch, or nothing
    // above it would be painted.
    if (&layer == options.skip) {
        if (options.onlyAbove == &layer)
            drawing = true;
        return;
    }
    const double opacity = layer.presentedOpacity();
    const double fade = layer.transitionProgress();
    if (layer.isHidden() || opacity <= 0) {
        if (options.onlyAbove == &layer)
            drawing = true;
        return;
    }
    p.save();
    if (applyOwnTransform)
        p.setTransform(layer.toSuperlayer(true), true);
    // Opacity multiplies down the tree: 0.5 inherited, 0.5 here and a fade of 0.5 give 0.125. A
    // negative fade means no transition and counts as 1.
    p.setOpacity(p.opacity() * opacity * (fade >= 0 ? fade : 1));
    paintBody(p, layer);
    p.restore();
    if (options.onlyAbove == &layer)
        drawing = true;
}

void Pass::paintBody(QPainter& p, const Layer& layer)
{
    const QRectF b = layer.presentedBounds();
    const double radius = layer.cornerRadius();
    const QColor bg = layer.presentedBackgroundColor();
    // Painted before the clips below are set, since masksToBounds would otherwise cut off the part
    // outside the bounds.
    if (drawing && layer.shadowOpacity() > 0 && bg.isValid() && bg.alpha() > 0) {
        QColor c = layer.shadowColor();
        c.setAlphaF(static_cast<float>(c.alphaF() * layer.shadowOpacity()));
        const QSizeF off = layer.shadowOffset();
        p.fillPath(roundedPath(b.translated(off.width(), off.height()), radius), c);
    }
    // The clips are set even while drawing is off, because sublayers above the marker need them.
    // The caller's restore undoes them.
    if (const auto& mask = layer.mask()) {
        // The mask's shape (its path, or its bounds) in this layer's space.
        QPainterPath clip;
        if (auto* shape = dynamic_cast<const ShapeLayer*>(mask.get()))
            clip = shape->path();
        else
            clip = roundedPath(mask->presentedBounds(), mask->cornerRadius());
        clip = mask->toSuperlayer(true).map(clip);
        p.setClipPath(clip, Qt::IntersectClip);
    }
    if (layer.masksToBounds())
        p.setClipPath(roundedPath(b, radius), Qt::IntersectClip);
    if (drawing) {
        p.setRenderHint(QPainter::Antialiasing, radius > 0);
        if (bg.isValid() && bg.alpha() > 0) {
            if (radius > 0)
                p.fillPath(roundedPath(b, radius), bg);
            else
                p.fillRect(b, bg);
        }
        if (!layer.contents().isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(contentRect(layer.contentsGravity(), layer.contents().size(), b), layer.contents().pixels());
        }
        // Saved and restored so that a pen, clip or transform set by the view does not leak into
        // the sublayers and border.
        if (const View* v = layer.view()) {
            p.save();
            v->draw(p, b);
            p.restore();
        }
        p.save();
        layer.drawContent(p);
        p.restore();
    }
    const auto& subs = layer.sublayers();
    bool zOrdered = true;
    for (const auto& s : subs)
        zOrdered = zOrdered && s->zPosition() == 0;
    if (zOrdered) {
        for (const auto& s : subs)
            paint(p, *s, true);
    } else {
        std::vector<const Layer*> order;
        for (const auto& s : subs)
            order.push_back(s.get());
        // Stable, so equal z keeps sublayer order: z values 1, 0, 0 paint as second, third, first.
        std::stable_sort(order.begin(), order.end(), [](const Layer* a, const Layer* c) { return a->zPosition() < c->zPosition(); });
        for (const Layer* s : order)
            paint(p, *s, true);
    }
    if (drawing && layer.borderWidth() > 0 && layer.borderColor().isValid() && layer.borderColor().alpha() > 0) {
        const double w = layer.borderWidth();
        p.setRenderHint(QPainter::Antialiasing, radius > 0);
        QPen pen(layer.borderColor(), w);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The pen straddles its path, so half the width goes inwards: width 2 on 0..100 strokes
        // along 1..99 and fills 0..2 and 98..100.
        const QRectF inner = b.adjusted(w / 2, w / 2, -w / 2, -w / 2);
        if (radius > 0)
            p.drawRoundedRect(inner, std::max(0.0, radius - w / 2), std::max(0.0, radius - w / 2));
        else
            p.drawRect(inner);
    }
}

}  // namespace

void LayerRenderer::render(QPainter& painter, const Layer& root, const Options& options)
{
    const Layer::PresentationFrame frame;
    Pass pass{options, options.onlyAbove == nullptr};
    pass.paint(painter, root, true);
}

// Calls paintBody directly, so the root's own transform and opacity are left out.
void LayerRenderer::renderContents(QPainter& painter, const Layer& root, const Options& options)
{
    const Layer::PresentationFrame frame;
    Pass pass{options, options.onlyAbove == nullptr};
    if (root.isHidden())
        return;
    painter.save();
    // Undo the bounds origin so the root's visible area starts at (0, 0).
    painter.translate(-root.presentedBounds().topLeft());
    pass.paintBody(painter, root);
    painter.restore();
}

QImage LayerRenderer::image(const Layer& root, double scale)
{
    const QSizeF s = root.bounds().size();
    const int w = std::max(1, static_cast<int>(std::ceil(s.width() * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(s.height() * scale)));
    // The product is taken in 64 bits so it cannot overflow int; 8192 by 8192 is exactly the limit
    // and passes.
    if (scale <= 0 || static_cast<qint64>(w) * h > 64LL * 1024 * 1024)
        return {};  // refuse absurd sizes rather than allocate them
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::TextAntialiasing);
    renderContents(p, root);
    p.end();
    return img;
}

}  // namespace kit::ui
