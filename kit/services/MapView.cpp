/*
 * Draws a map of plain lines and keeps pin subviews at their coordinates. The region is the shared
 * state: pointForCoordinate turns it into view positions for the pins, the graticule and the
 * titles alike, so they agree. A new region asks for both layout, which moves the pins, and
 * display, which repaints the rest. The view tree owns the pins, while the map keeps weak
 * references and skips those that are gone.
 */
#include "kit/services/MapView.h"

#include "kit/ui/Animator.h"
#include "kit/ui/Types.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit::services {

MapView::MapView(const QRectF& frame) : View(frame)
{
    setBackgroundColor(QColor(236, 232, 222));
    setClipsToBounds(true);
}

MapView::~MapView() = default;

void MapView::addAnnotation(std::shared_ptr<const MapAnnotation> annotation)
{
    if (!annotation)
        return;
    // Recorded before the delegate is asked, so a delegate that looks at annotations() already
    // finds the new one.
    annotations_.push_back(annotation);
    std::unique_ptr<PinAnnotationView> pin;
    if (MapViewDelegate* d = delegate_.get())
        pin = d->viewForAnnotation(*this, annotation);
    if (!pin)
        pin = std::make_unique<PinAnnotationView>(annotation, QString());
    // The cast relies on addSubview returning the very view it was given.
    PinAnnotationView* placed = static_cast<PinAnnotationView*>(addSubview(std::move(pin)));
    pins_.push_back(placed->weak());
    placePin(*placed);
    if (placed->animatesDrop()) {
        // The pin is lifted without animation first, so that the animated step has a height to
        // fall from and ends at the placed frame.
        const QRectF rest = placed->frame();
        ui::Animator::performWithoutAnimation([&] { placed->setFrame(rest.translated(0, -PinAnnotationView::kDropHeight)); });
        ui::Animator::animate(PinAnnotationView::kDropSeconds, 0, ui::AnimationCurve::EaseIn,
                              [&] { placed->setFrame(rest); });
    }
    // The map paints the titles itself, so a new pin needs a repaint of the map as well.
    setNeedsDisplay();
}

PinAnnotationView* MapView::viewForAnnotation(const MapAnnotation* annotation) const
{
    for (const auto& ref : pins_) {
        auto* pin = static_cast<PinAnnotationView*>(ref.get());
        if (pin && pin->annotation().get() == annotation)
            return pin;
    }
    return nullptr;
}

bool MapView::setRegion(const MapRegion& region, bool animated)
{
    // Finiteness is tested on its own because NaN passes the range tests: abs(NaN) > 90 is false.
    // A refused region leaves the old one in place, so pointForCoordinate never divides by a zero
    // extent.
    const auto good = [](double v) { return std::isfinite(v); };
    if (!good(region.center.latitude) || !good(region.center.longitude) || std::abs(region.center.latitude) > 90
        || std::abs(region.center.longitude) > 180 || !good(region.latitudeDelta) || !good(region.longitudeDelta)
        || !(region.latitudeDelta > 0) || !(region.longitudeDelta > 0))
        return false;
    region_ = region;
    // The flag is only recorded for regionChangeWasAnimated(); the pins move without animation
    // either way.
    regionAnimated_ = animated;
    setNeedsLayout();
    setNeedsDisplay();
    return true;
}

QPointF MapView::pointForCoordinate(const Coordinate& c) const
{
    const QRectF b = bounds();
    // With bounds 400 wide starting at 0, centre longitude 10 and an extent of 2 degrees,
    // longitude 10.5 lands at 200 + 0.25 * 400 = 300. Latitude is subtracted below because y grows
    // downwards.
    const double x = b.center().x() + (c.longitude - region_.center.longitude) / region_.longitudeDelta * b.width();
    const double y = b.center().y() - (c.latitude - region_.center.latitude) / region_.latitudeDelta * b.height();
    return {x, y};
}

void MapView::placePin(PinAnnotationView& pin) const
{
    const QPointF at = pointForCoordinate(pin.annotation()->coordinate());
    // Far-off places are kept far off, but within what a float frame holds.
    const double x = std::clamp(at.x(), -1e6, 1e6);
    const double y = std::clamp(at.y(), -1e6, 1e6);
    // The middle of the frame's bottom edge sits on the coordinate.
    pin.setFrame(QRectF(x - PinAnnotationView::kWidth / 2, y - PinAnnotationView::kHeight, PinAnnotationView::kWidth,
                        PinAnnotationView::kHeight));
}

void MapView::layoutSubviews()
{
    // The pins jump even when layout runs within an animation, which keeps them in step with the
    // lines and titles that draw() computes straight from the region.
    ui::Animator::performWithoutAnimation([this] {
        for (const auto& ref : pins_)
            if (auto* pin = static_cast<PinAnnotationView*>(ref.get()))
                placePin(*pin);
    });
}

void MapView::draw(QPainter& painter, const QRectF& bounds) const
{
    painter.save();
    // A graticule every hundredth of the region's extent rounded to a power of ten.
    const double step = std::pow(10.0, std::floor(std::log10(region_.latitudeDelta / 4)));
    painter.setPen(QPen(QColor(214, 208, 196), 1));
    // The step is a quarter of the latitude extent, rounded down to a power of ten: an extent of 1
    // gives 0.25 and so 0.1, an extent of 60 gives 15 and so 10. A tiny extent can underflow to a
    // step of 0, which would make the divisions below meaningless.
    if (step > 0 && std::isfinite(step)) {
        const double south = region_.center.latitude - region_.latitudeDelta;
        const double west = region_.center.longitude - region_.longitudeDelta;
        // Lines start at a multiple of the step, so they stay on the same latitudes when the
        // region moves: south 47.13 with step 0.1 starts at 47.1. The count ends the loop even
        // when the step is too small to change lat.
        for (double lat = std::floor(south / step) * step, n = 0; lat < south + 2 * region_.latitudeDelta && n < 200;
             lat += step, ++n) {
            const double y = pointForCoordinate({lat, region_.center.longitude}).y();
            painter.drawLine(QPointF(bounds.left(), y), QPointF(bounds.right(), y));
        }
        for (double lon = std::floor(west / step) * step, n = 0; lon < west + 2 * region_.longitudeDelta && n < 200;
             lon += step, ++n) {
            const double x = pointForCoordinate({region_.center.latitude, lon}).x();
            painter.drawLine(QPointF(x, bounds.top()), QPointF(x, bounds.bottom()));
        }
    }
    const QFont font = ui::systemFont(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Titles beside their pins, to the right, else to the left; one that
    // would cover another is left out.
    std::vector<QRectF> taken;
    // Pins are taken in the order they were added, so an earlier pin's title wins the room.
    for (const auto& ref : pins_) {
        const auto* pin = static_cast<const PinAnnotationView*>(ref.get());
        if (!pin)
            continue;
        const QString title = pin->annotation()->title();
        if (title.isEmpty())
            continue;
        const QPointF at = pointForCoordinate(pin->annotation()->coordinate());
        // The 6 extra leave 3 on each side of the centred text.
        const double width = metrics.horizontalAdvance(title) + 6;
        const double top = at.y() - PinAnnotationView::kHeight;
        const QRectF right(at.x() + PinAnnotationView::kWidth / 2 + 2, top, width, 16);
        const QRectF left(at.x() - PinAnnotationView::kWidth / 2 - 2 - width, top, width, 16);
        const auto free = [&](const QRectF& r) {
            return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(r); });
        };
        const QRectF* place = free(right) ? &right : free(left) ? &left : nullptr;
        if (!place)
            continue;
        taken.push_back(*place);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRoundedRect(*place, 3, 3);
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(*place, Qt::AlignCenter, title);
    }
    painter.restore();
}

}  // namespace kit::services
