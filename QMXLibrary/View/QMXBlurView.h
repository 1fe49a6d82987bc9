#pragma once

#include "kit/ui/View.h"

#include <QImage>

namespace kit::ui {
class ImageView;
}

// Shows a blurred snapshot of the application's root view.
class QMXBlurView : public kit::ui::View {
public:
    static constexpr double kBlurLevel = 0.3;

    explicit QMXBlurView(const QRectF& frame = QRectF());
    ~QMXBlurView() override;
    QString className() const override { return QStringLiteral("QMXBlurView"); }

    // The root view (of the key window's root controller) at scale 1; a null
    // picture when there is none.
    static QImage getCurrentImage();
    // A box blur of the picture, edge pixels extended past the border; the
    // result has no alpha. A failure is logged and still answers a picture.
    static QImage blurryImage(const QImage& image, double blurLevel);
    // The box edge for a level: level x 100 (50 outside 0..1), made odd.
    static int boxSize(double blurLevel);

    kit::ui::ImageView* imageView() const { return imageView_; }

private:
    kit::ui::ImageView* imageView_ = nullptr;
};
