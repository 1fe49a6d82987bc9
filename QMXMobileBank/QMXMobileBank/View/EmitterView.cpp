/*
 * Configures a particle source with a single cell and starts it as soon as it is built. It takes
 * no touches itself, so it does not get in the way of a button beneath it.
 */
#include "QMXMobileBank/QMXMobileBank/View/EmitterView.h"

#include "kit/ui/Image.h"

EmitterView::EmitterView(const QRectF& frame)
{
    setFrame(frame);
    setUserInteractionEnabled(false);
    setEmitterCells({fireCell()});
    start();
}

kit::ui::EmitterCell EmitterView::fireCell()
{
    kit::ui::EmitterCell fire;
    fire.birthRate = 5;
    fire.lifetime = 1;
    fire.color = QColor::fromRgbF(0, 0.8f, 0.9f, 0.8f);
    fire.contents = kit::ui::Image::named(QStringLiteral("snow1.png"));
    fire.velocity = 30;
    fire.velocityRange = 1;
    fire.emissionRange = 2;
    fire.scaleSpeed = 0.3;
    fire.spin = 3;
    return fire;
}
