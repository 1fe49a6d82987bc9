#pragma once

#include "kit/ui/Control.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace kit::ui {

class PickerView;

// Date wheels (year, month, day) or time wheels (hour, minute in steps of
// minuteInterval) in the device's time zone. A turn by the user sets the
// date (kept within the minimum and maximum) and sends ValueChanged.
class DatePicker : public Control {
public:
    enum class Mode { Time, Date };
    explicit DatePicker(const QRectF& frame = QRectF(0, 0, 320, 216));
    ~DatePicker() override;
    QString className() const override { return QStringLiteral("UIDatePicker"); }

    Mode mode() const { return mode_; }
    void setMode(Mode m);
    QDateTime date() const { return date_; }
    void setDate(const QDateTime& d, bool animated = false);
    QDateTime minimumDate() const { return min_; }
    void setMinimumDate(const QDateTime& d);
    QDateTime maximumDate() const { return max_; }
    void setMaximumDate(const QDateTime& d);
    int minuteInterval() const { return interval_; }
    // 1 ... 30 and a divisor of 60; other values are ignored.
    void setMinuteInterval(int m);
    QTimeZone timeZone() const { return zone_; }
    void setTimeZone(const QTimeZone& z);
    PickerView* picker() const { return picker_; }

    void layoutSubviews() override;

private:
    class Wheels;
    friend class Wheels;
    void sync();
    void userPicked();
    QDateTime clamp(const QDateTime& d) const;
    int firstYear() const;
    int lastYear() const;

    Mode mode_ = Mode::Date;
    QDateTime date_;
    QDateTime min_;
    QDateTime max_;
    int interval_ = 1;
    QTimeZone zone_;
    PickerView* picker_ = nullptr;
    std::unique_ptr<Wheels> wheels_;
};

}  // namespace kit::ui
