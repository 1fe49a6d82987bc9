/*
 * Carries a coordinate fixed at construction, with a title and subtitle that can be set later, and
 * serves them through the map annotation interface. Moving a mark means making a new one, as the
 * coordinate has no setter.
 */
#pragma once

#include "kit/services/MapAnnotation.h"

#include <QString>

// The place handed to the map screen; the title "当前" marks the user's own.
class QMXPlaceMark : public kit::services::MapAnnotation {
public:
    static constexpr const char* kCurrentTitle = "当前";

    explicit QMXPlaceMark(const kit::services::Coordinate& coordinate) : coordinate_(coordinate) {}
    static std::shared_ptr<QMXPlaceMark> initWithCoordinate(const kit::services::Coordinate& coordinate)
    {
        return std::make_shared<QMXPlaceMark>(coordinate);
    }

    kit::services::Coordinate coordinate() const override { return coordinate_; }
    QString title() const override { return title_; }
    void setTitle(const QString& t) { title_ = t; }
    QString subtitle() const override { return subtitle_; }
    void setSubtitle(const QString& t) { subtitle_ = t; }

private:
    // Set once by the constructor; both texts start out null.
    kit::services::Coordinate coordinate_;
    QString title_;
    QString subtitle_;
};
