// Draws the secure keyboard's key images (our own artwork) into a folder:
// flat rounded keys in the keyboard's greys, the function keys with simple
// glyphs. Run by scripts/draw-keyboard-images; the PNGs are committed.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Image pixels per drawing unit; it matches the "@2x" suffix in save(), so both change together.
constexpr int kScale = 2;

// Runs draw in unscaled units on a transparent canvas kScale times as large: a 40 by 60 key
// becomes an 80 by 120 pixel PNG. A failed write is reported on stderr and the run goes on.
void save(const QString& dir, const QString& name, int w, int h, const std::function<void(QPainter&, QRectF)>& draw)
{
    QImage img(w * kScale, h * kScale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show around the rounded corners.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    draw(p, QRectF(0, 0, w, h));
    // The painter must let go of the image before it is saved.
    p.end();
    const QString path = QDir(dir).filePath(name + QStringLiteral("@2x.png"));
    if (!img.save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void key(QPainter& p, const QRectF& r, const QColor& face)
{
    // The bottom margin is wider to leave room for the shadow one unit lower: in a 40 by 60 key
    // the body ends at 57.5 and its shadow at 58.5.
    const QRectF body = r.adjusted(1.5, 1.5, -1.5, -2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(136, 138, 142));
    p.drawRoundedRect(body.translated(0, 1), 5, 5);
    p.setBrush(face);
    p.drawRoundedRect(body, 5, 5);
}

void label(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, double size)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixel size, not points, keeps the text independent of screen resolution; the painter's scale
    // turns 15 into 30 image pixels.
    f.setPixelSize(static_cast<int>(size));
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r.adjusted(0, 0, 0, -1), Qt::AlignCenter, text);
}

const QColor kWhite(252, 252, 252);
const QColor kGrey(172, 179, 190);
const QColor kGlyph(40, 40, 44);

}  // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before label() can use fonts.
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    save(dir, QStringLiteral("字母按键"), 40, 60, [](QPainter& p, QRectF r) { key(p, r, kWhite); });
    save(dir, QStringLiteral("kongge1"), 120, 50, [](QPainter& p, QRectF r) { key(p, r, kWhite); });
    save(dir, QStringLiteral("dio"), 60, 50, [](QPainter& p, QRectF r) { key(p, r, kGrey); });
    save(dir, QStringLiteral("确定"), 100, 46, [](QPainter& p, QRectF r) { key(p, r, QColor(36, 124, 230)); });
    save(dir, QStringLiteral("删除"), 56, 50, [](QPainter& p, QRectF r) {
        key(p, r, kGrey);
        const QPointF c = r.center();
        QPainterPath tag;
        // In the 56 by 50 image the centre is (28, 25), so the tip lies at (14, 25) and the right
        // edge at x = 41.
        tag.moveTo(c.x() - 14, c.y());
        tag.lineTo(c.x() - 6, c.y() - 8);
        tag.lineTo(c.x() + 13, c.y() - 8);
        tag.lineTo(c.x() + 13, c.y() + 8);
        tag.lineTo(c.x() - 6, c.y() + 8);
        tag.closeSubpath();
        // key() leaves its face colour as the brush, which would fill the tag.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kGlyph, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tag);
        p.drawLine(QPointF(c.x() - 1, c.y() - 4), QPointF(c.x() + 7, c.y() + 4));
        p.drawLine(QPointF(c.x() + 7, c.y() - 4), QPointF(c.x() - 1, c.y() + 4));
    });
    const auto shift = [](bool filled) {
        // filled is captured by value because the drawing function outlives this call.
        return [filled](QPainter& p, QRectF r) {
            key(p, r, filled ? kWhite : kGrey);
            const QPointF c = r.center();
            QPainterPath arrow;
            arrow.moveTo(c.x(), c.y() - 11);
            arrow.lineTo(c.x() + 11, c.y() + 1);
            arrow.lineTo(c.x() + 5, c.y() + 1);
            arrow.lineTo(c.x() + 5, c.y() + 10);
            arrow.lineTo(c.x() - 5, c.y() + 10);
            arrow.lineTo(c.x() - 5, c.y() + 1);
            arrow.lineTo(c.x() - 11, c.y() + 1);
            arrow.closeSubpath();
            p.setPen(QPen(kGlyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(filled ? QBrush(kGlyph) : QBrush(Qt::NoBrush));
            p.drawPath(arrow);
        };
    };
    save(dir, QStringLiteral("小写键盘切换"), 52, 56, shift(false));
    save(dir, QStringLiteral("大写键盘切换"), 52, 56, shift(true));
    const auto switchKey = [](const QString& text) {
        return [text](QPainter& p, QRectF r) {
            key(p, r, kGrey);
            label(p, r, text, kGlyph, 15);
        };
    };
    save(dir, QStringLiteral("pun"), 48, 48, switchKey(QStringLiteral("#+=")));
    save(dir, QStringLiteral("num"), 48, 48, switchKey(QStringLiteral("123")));
    save(dir, QStringLiteral("char"), 52, 46, switchKey(QStringLiteral("ABC")));
    // This image has no key face, only a disc on transparency. In 36 by 32 units the centre is
    // (18, 16), so it spans 7 to 29 across and 5 to 27 down.
    save(dir, QStringLiteral("quxiao"), 36, 32, [](QPainter& p, QRectF r) {
        const QPointF c = r.center();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 154, 160));
        p.drawEllipse(c, 11, 11);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
        p.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
    });
    return 0;
}
