#pragma once

#include <QFont>
#include <QRectF>

namespace kit::ui {

// Edge insets as the phone orders them: top, left, bottom, right.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
    QRectF inset(const QRectF& r) const
    {
        return QRectF(r.x() + left, r.y() + top, r.width() - left - right, r.height() - top - bottom);
    }
};

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };
enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// Autoresizing mask bits (flexible margins and sizes).
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

// Sizes of fonts are in view pixels (the points views are laid out in),
// never in Qt's printer points: a point-sized font would draw a third larger
// on a 96-dpi screen and vary with the screen's dpi. Qt keeps pixel sizes
// whole, so a size is rounded.
// The system font of the toolkit (CJK capable in the host).
QFont systemFont(double size, bool bold = false);
// A font of a named family at a size in view pixels.
QFont fontNamed(const QString& family, double size, bool bold = false);
// The size of a font in view pixels (a point-sized one as Qt draws it at 96 dpi).
double fontSize(const QFont& font);

// Where an image of `imageSize` lands in `box` for a content mode.
QRectF contentRect(ContentMode mode, const QSizeF& imageSize, const QRectF& box);

}  // namespace kit::ui
