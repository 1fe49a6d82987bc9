#pragma once

#include <QImage>

class QPainter;

namespace kit::ui {

class Layer;

// Paints a layer tree with QPainter as it is shown now (presentation
// values): shadow, background, contents, the view's own drawing, extra
// content, sublayers by z position, then the border; opacity, clipping to
// rounded bounds and masks apply to the whole subtree.
struct RenderOptions {
    // Paint only what lies above this layer in painting order (for
    // views that must cover a native widget); nullptr: everything.
    const Layer* onlyAbove = nullptr;
    // Leave this layer's subtree out (the native widget's rectangle).
    const Layer* skip = nullptr;
};

class LayerRenderer {
public:
    using Options = RenderOptions;
    // The painter's transform maps the root layer's superlayer space.
    static void render(QPainter& painter, const Layer& root, const Options& options);
    static void render(QPainter& painter, const Layer& root) { render(painter, root, RenderOptions()); }
    // Paints the root in its own bounds coordinates (what snapshots want).
    static void renderContents(QPainter& painter, const Layer& root, const Options& options = RenderOptions());
    // The layer's contents as a bitmap at `scale` pixels per point (null for
    // an absurd size).
    static QImage image(const Layer& root, double scale = 1);
};

}  // namespace kit::ui
