/*
 * Unpacks colour numbers into QColor values and makes random colours from Qt's global generator.
 */
#include "QMXLibrary/Additions/UIColorHex.h"

#include <QRandomGenerator>

QColor UIColorHex::colorWithHex(long hex) { return colorWithHex(hex, 1.0f); }

QColor UIColorHex::colorWithHex(long hex, float alpha)
{
    // Each channel is one byte scaled to 0 ... 1: 0xFF8000 gives red 1.0, green 128 / 255 = 0.502
    // and blue 0.
    const float r = static_cast<float>((hex >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((hex >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(hex & 0xFF) / 255.0f;
    return QColor::fromRgbF(r, g, b, alpha);
}

QColor UIColorHex::randomColor()
{
    auto* rng = QRandomGenerator::global();
    const float hue = static_cast<float>(rng->generate() & 0xFF) / 256.0f;
    // The mask leaves 0 ... 127, so the result runs from 0.5 to 127 / 256 + 0.5 = 0.996.
    const float saturation = static_cast<float>(rng->generate() & 0x7F) / 256.0f + 0.5f;
    const float brightness = static_cast<float>(rng->generate() & 0x7F) / 256.0f + 0.5f;
    return QColor::fromHsvF(hue, saturation, brightness, 1.0f);
}
