/*
 * Takes one picture of the root view at construction, passes it through JPEG, blurs it and shows
 * the result in an image view; later changes on screen are not followed. The blur runs in two
 * passes over a table of wide sums: rows first, then columns, with the division left to the end.
 * When there is nothing to blur or no memory for it, the failure is logged and the unblurred RGB32
 * picture is returned, which is null for a null input.
 */
#include "QMXLibrary/View/QMXBlurView.h"

#include "kit/core/LogSink.h"
#include "kit/core/Numbers.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/LayerRenderer.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

using namespace kit::ui;

namespace {

// What the box convolution can report.
enum ConvolutionError : long { kEmptyPicture = 1 };

// Drops the alpha channel the way a JPEG round trip does.
QImage throughJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 100))
        return image.convertToFormat(QImage::Format_RGB32);
    // If the encoded bytes cannot be read back, a plain format conversion still yields a picture
    // without alpha.
    QImage back;
    back.loadFromData(bytes, "JPEG");
    return back.isNull() ? image.convertToFormat(QImage::Format_RGB32) : back;
}

}  // namespace

QMXBlurView::QMXBlurView(const QRectF& frame) : View(frame)
{
    QImage shot = getCurrentImage();
    if (!shot.isNull())
        shot = throughJpeg(shot);
    const QImage blurred = blurryImage(shot, kBlurLevel);
    auto image = std::make_unique<ImageView>(frame);
    image->setImage(Image(blurred));
    imageView_ = add(std::move(image));
}

QMXBlurView::~QMXBlurView() = default;

QImage QMXBlurView::getCurrentImage()
{
    Window* window = Application::shared().keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    View* view = root ? root->view() : nullptr;
    return view ? LayerRenderer::image(view->layer(), 1) : QImage();
}

int QMXBlurView::boxSize(double blurLevel)
{
    // A level of 0.3 gives 30, and setting the lowest bit makes it 31. Level 0 gives 1, which
    // leaves the picture unblurred; level 1 gives 101; anything outside the range gives 51. An odd
    // edge lets the box reach equally far on both sides of a pixel.
    int n = blurLevel < 0 || blurLevel > 1 ? 50 : static_cast<int>(blurLevel * 100);
    return n | 1;
}

QImage QMXBlurView::blurryImage(const QImage& image, double blurLevel)
{
    const int box = boxSize(blurLevel);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    // Also the path taken when there was no root view to capture: the null picture ends here,
    // before any scan line is read.
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) {
        kit::core::LogSink::write(kit::core::Numbers::format("error from convolution %ld", static_cast<long>(kEmptyPicture)));
        return source;
    }
    QImage out(source.size(), QImage::Format_RGB32);
    const int w = source.width(), h = source.height(), r = box / 2;
    std::vector<std::uint32_t> rows;
    try {
        // Four 32-bit sums for each pixel, so 16 bytes per pixel: a 100 x 100 picture needs
        // 160,000 bytes.
        rows.resize(static_cast<std::size_t>(w) * h * 4);
    } catch (const std::bad_alloc&) {
        // Nulling the output sends this failure through the same check as a QImage that could not
        // allocate its own pixels.
        out = QImage();
    }
    if (out.isNull()) {
        kit::core::LogSink::write(QStringLiteral("No pixelbuffer"));
        return source;
    }
    // Sums over the box across each row, then down each column of those
    // sums: one rounding at the end, as a single box convolution would do.
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const std::uint8_t*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            std::uint32_t* sum = &rows[(static_cast<std::size_t>(y) * w + x) * 4];
            for (int k = -r; k <= r; ++k) {
                // Repeats the border pixel outside the picture. With a box of 31, r is 15, so at x
                // = 0 the steps from -15 to 0 all read column 0.
                const int sx = std::clamp(x + k, 0, w - 1);
                for (int c = 0; c < 4; ++c)
                    sum[c] += line[sx * 4 + c];
            }
        }
    }
    // The box edge is at most 101, so a total stays within 255 x 101 x 101 = 2,601,255 and fits in
    // 32 bits.
    const std::uint32_t area = static_cast<std::uint32_t>(box) * static_cast<std::uint32_t>(box);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<std::uint8_t*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            std::uint32_t total[4] = {0, 0, 0, 0};
            for (int k = -r; k <= r; ++k) {
                const int sy = std::clamp(y + k, 0, h - 1);
                // Each entry already holds a whole row of the box, so a box of 31 costs 31 + 31
                // reads per pixel instead of 961.
                const std::uint32_t* sum = &rows[(static_cast<std::size_t>(sy) * w + x) * 4];
                for (int c = 0; c < 4; ++c)
                    total[c] += sum[c];
            }
            // Adding half the area rounds to the nearest value: with an area of 961, a total of
            // 1441 gives 1 and 1442 gives 2.
            for (int c = 0; c < 4; ++c)
                line[x * 4 + c] = static_cast<std::uint8_t>((total[c] + area / 2) / area);
        }
    }
    return out;
}
