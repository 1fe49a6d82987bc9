/*
 * Builds QR pictures in stages: text becomes a module matrix, the matrix becomes a bare code
 * image, and a composition draws that image and a centre logo on a new canvas. The creat methods
 * fill in a missing code and logo, then store the result; the combine methods return a picture
 * without storing it. A null image stands for failure or absence throughout, and later stages
 * either pass it on or leave that layer out.
 */
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"

#include "kit/core/Paths.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace {

// An image's size in points, each side truncated to a whole number.
QSize pointSize(const QImage& image)
{
    if (image.isNull())
        return {};
    // A picture 500 pixels wide with a device pixel ratio of 2 counts as 250 points.
    QSizeF size = image.deviceIndependentSize();
    return QSize(static_cast<int>(size.width()), static_cast<int>(size.height()));
}

// Clear pixels become white with zero alpha (so not premultiplied): a program
// that ignores alpha (an image viewer, a QR reader) sees the code on white
// instead of in a black frame.
// A picture without clear pixels is left as it is.
QImage whiteWhereClear(const QImage& picture)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return picture;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The first pass only looks, so a picture without clear pixels is returned in its original
    // format.
    bool anyClear = false;
    for (int y = 0; y < image.height() && !anyClear; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        anyClear = std::any_of(line, line + image.width(), [](QRgb p) { return qAlpha(p) == 0; });
    }
    if (!anyClear)
        return picture;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                line[x] = qRgba(255, 255, 255, 0);
        }
    }
    return image;
}

QImage newCanvas(const QSize& size)
{
    if (size.isEmpty())
        return {};
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    // A new QImage holds undefined pixels until it is filled.
    canvas.fill(Qt::transparent);
    return canvas;
}

// The code over the whole canvas; the logo's square (side `side`) starts
// `inset` points up and left of the centre.
void paintCodeAndLogo(QImage& canvas, const QSize& size, const QImage& code, const QImage& logo, double inset,
                      double side)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = size.width();
    const double h = size.height();
    painter.drawImage(QRectF(0, 0, w, h), code);
    if (!logo.isNull())
        painter.drawImage(QRectF(w / 2 - inset, h / 2 - inset, side, side), logo);
    painter.end();
}

QFont logoFont()
{
    QFont font;
    // The design's face first; the CJK face that every desktop here carries
    // takes over when it is not installed.
    font.setFamilies({QStringLiteral("STHeitiSC-Medium"), QStringLiteral("WenQuanYi Micro Hei")});
    // Measured on the logo's own canvas. paintCodeAndLogo scales the text with the logo, so on a
    // 100-point logo drawn 50 wide it ends up 7.5 high.
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

CreatQRImageModel::CreatQRImageModel(const QRImageDO& qrData) : qrDataModel_(qrData) {}

QImage CreatQRImageModel::renderModules(const unsigned char* modules, int n, int size)
{
    // With size below n a module would be less than one pixel wide.
    if (!modules || n <= 0 || size < n)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    // For n = 33 and size = 250 each module is 7 pixels, 231 in all. Of the 19 left over, 9 go
    // before the code and 10 after it, in both directions.
    const int m = size / n;
    const int offset = (size % n) / 2;
    for (int row = 0; row < n; ++row) {
        for (int dy = 0; dy < m; ++dy) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(offset + row * m + dy)) + offset;
            for (int col = 0; col < n; ++col) {
                const QRgb colour = (modules[row * n + col] & 1) ? 0xFF000000u : 0xFFFFFFFFu;
                for (int dx = 0; dx < m; ++dx)
                    *line++ = colour;
            }
        }
    }
    return whiteWhereClear(image);
}

void CreatQRImageModel::creatQRImageByData(const QString& text)
{
    if (text.isEmpty())
        return;
    // The whole UTF-8 text in byte mode, so no byte (not even a zero) is lost.
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library choose the smallest version that fits. Level H can recover
    // roughly 30 percent of the codewords, which is what allows a logo to cover the centre.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                          0, QR_ECLEVEL_H),
        &QRcode_free);
    if (!code)
        return;
    // The largest QR version has 177 modules a side, so each module gets at least one pixel of the
    // 250.
    QImage image = renderModules(code->data, code->width, kQRImageSize);
    // A failed rendering keeps the previous code.
    if (!image.isNull())
        qrImageDefault_ = image;
}

void CreatQRImageModel::creatDefaultQRimage()
{
    creatQRImageByData(qrDataModel_.qrServiceId());
}

// The code is encoded once: replacing the QR data afterwards has no effect on compositions while
// an image is held here.
void CreatQRImageModel::ensureDefaultImage()
{
    if (qrImageDefault_.isNull())
        creatDefaultQRimage();
}

// The first logo stays. Once one is set or loaded, a later call with another resource name changes
// nothing.
void CreatQRImageModel::ensureMidLogo(const char* resourceName)
{
    if (!qrMidLogo_.isNull())
        return;
    const QString path = kit::core::Paths::pathForResource(QString::fromUtf8(resourceName), QStringLiteral("png"));
    if (!path.isEmpty())
        qrMidLogo_.load(path);
}

void CreatQRImageModel::creatCustomQRimage()
{
    ensureDefaultImage();
    ensureMidLogo("banklogo");
    qrCustomImage_ = combineQrImage(qrImageDefault_, qrMidLogo_);
}

void CreatQRImageModel::creatCustomQRimageWithUsingStatus()
{
    ensureDefaultImage();
    ensureMidLogo("加载0_03");
    // Without a stamp this gives the plain amount picture.
    if (!qrUsingStatus_.isNull())
        qrCustomImage_ = combineQrImage(qrImageDefault_, qrMidLogo_, qrUsingStatus_);
    else
        qrCustomImage_ = combineQrImage(qrImageDefault_, qrMidLogo_);
}

void CreatQRImageModel::creatCustomQRimageNoStr()
{
    ensureDefaultImage();
    ensureMidLogo("加载0_03");
    qrCustomImage_ = combineQrImageNoStr(qrImageDefault_, qrMidLogo_);
}

void CreatQRImageModel::creatCustomQRimageForNameCard()
{
    ensureDefaultImage();
    ensureMidLogo("加载0_03");
    qrCustomImage_ = combineQrNameCardImage(qrImageDefault_, qrMidLogo_);
}

QImage CreatQRImageModel::composeWithAmount(const QImage& code, const QImage& logo, bool needUnite) const
{
    const QSize size = pointSize(code);
    QImage canvas = newCanvas(size);
    if (canvas.isNull())
        return {};
    // A missing amount makes this null, and the code is then drawn without a logo.
    const QImage logoWithText = writeStringToImage(logo, qrDataModel_.qrAmount(), needUnite);
    // On a 250-point canvas the logo covers 100 to 150 in both directions.
    paintCodeAndLogo(canvas, size, code, logoWithText, 25, 50);
    return whiteWhereClear(canvas);
}

QImage CreatQRImageModel::combineQrImage(const QImage& code, const QImage& logo) const
{
    return composeWithAmount(code, logo, true);
}

QImage CreatQRImageModel::combineQrImage(const QImage& code, const QImage& /*logo*/, const QImage& usingStatus) const
{
    QImage canvas = composeWithAmount(code, qrMidLogo_, true);
    if (canvas.isNull() || usingStatus.isNull())
        return canvas;
    const QSizeF stamp = usingStatus.deviceIndependentSize();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, stamp.width() / 2, stamp.height() / 2), usingStatus);
    // Painting has to end before whiteWhereClear reads the canvas, because the painter is still in
    // scope there.
    painter.end();
    return whiteWhereClear(canvas);
}

QImage CreatQRImageModel::combineQrNameCardImage(const QImage& code, const QImage& logo) const
{
    return composeWithAmount(code, logo, false);
}

QImage CreatQRImageModel::combineQrImageNoStr(const QImage& code, const QImage& logo) const
{
    const QSize size = pointSize(code);
    QImage canvas = newCanvas(size);
    if (canvas.isNull())
        return {};
    // No amount is involved here, so the logo appears even when the data has none, unlike in
    // composeWithAmount.
    paintCodeAndLogo(canvas, size, code, logo, 35, 80);
    return whiteWhereClear(canvas);
}

QImage CreatQRImageModel::writeStringToImage(const QImage& image, const std::optional<QString>& text, bool needUnite)
{
    if (image.isNull() || !text)
        return {};
    // Text needs the font database, which only a GUI application has.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    // The copy is sized in points, so a 160-pixel logo with ratio 2 becomes 80 pixels wide and the
    // text offsets below count in points.
    QImage canvas = newCanvas(pointSize(image));
    if (canvas.isNull())
        return {};
    // "100" becomes "100元" with needUnite and stays "100" without it.
    const QString line = needUnite ? *text + QStringLiteral("元") : *text;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(QRectF(0, 0, canvas.width(), canvas.height()), image);
    painter.setFont(logoFont());
    painter.setPen(QColor(255, 0, 0));
    // Baseline 7 points above the bottom edge, 3 points in from the left.
    painter.drawText(QPointF(3, canvas.height() - 7), line);
    painter.end();
    return canvas;
}

QVariantMap CreatQRImageModel::toDict() const
{
    QVariantMap dict;
    putField(dict, "_qrDataModel", qrDataModel_.toDict());
    const std::pair<const char*, const QImage*> images[] = {
        {"_qrImageDefault", &qrImageDefault_},
        {"_qrMidLogo", &qrMidLogo_},
        {"_qrUsingStatus", &qrUsingStatus_},
        {"_qrCustomImage", &qrCustomImage_},
    };
    // Null images are left out, so a missing key means that the stage has produced or received
    // nothing.
    for (const auto& [name, image] : images) {
        if (!image->isNull())
            putField(dict, QString::fromLatin1(name), QVariant::fromValue(*image));
    }
    return dict;
}
