#pragma once

#include "kit/ui/Image.h"

#include <QSizeF>

// Resizing of images.
class UIImageScale {
public:
    // The same image for a width of 0 or less, else resized to that width
    // keeping its proportions.
    static kit::ui::Image scaleWidth(const kit::ui::Image& image, double width);
    // Drawn into a new bitmap of that size (scale 1, not opaque).
    static kit::ui::Image imgResize(const kit::ui::Image& image, const QSizeF& size);
    // Narrowed to `maxWidth` when wider.
    static kit::ui::Image limitWidth(const kit::ui::Image& image, double maxWidth);
};
