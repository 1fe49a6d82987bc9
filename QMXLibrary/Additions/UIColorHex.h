#pragma once

#include <QColor>

// Colours from 0xRRGGBB numbers (bits above 23 ignored) and a random
// bright colour.
class UIColorHex {
public:
    static QColor colorWithHex(long hex);
    static QColor colorWithHex(long hex, float alpha);
    // Hue any, saturation and brightness in 0.5 ... 0.996, opaque.
    static QColor randomColor();
};
