/*
 * Holds one instant in UTC and shows it in a chosen time zone as wheels for year, month and day,
 * or for hour and minute. The setters change the instant, its limits, the mode, the step or the
 * zone, then call sync, which reloads the wheels and turns them to the date. The other way round,
 * a turned wheel reaches userPicked through the data source; it works out a clamped date at once
 * and posts a task that syncs and reports the change.
 */
#include "kit/ui/DatePicker.h"

#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/PickerView.h"

#include <algorithm>

namespace kit::ui {

class DatePicker::Wheels : public PickerViewDataSource {
public:
    // Wheel texts follow the device's locale ("2015年" in zh_CN, "2015" in en_US).
    explicit Wheels(DatePicker& owner)
        : owner_(owner),
          locale_(kit::core::Device::profile().locale),
          year_(kit::core::DateFormat::bestPattern(QStringLiteral("y"), locale_)),
          month_(kit::core::DateFormat::bestPattern(QStringLiteral("M"), locale_)),
          day_(kit::core::DateFormat::bestPattern(QStringLiteral("d"), locale_))
    {
    }
    int numberOfComponents(PickerView&) override { return owner_.mode_ == Mode::Date ? 3 : 2; }
    int numberOfRows(PickerView&, int c) override
    {
        // An interval of 15 gives 4 minute rows, titled 00, 15, 30 and 45.
        if (owner_.mode_ == Mode::Time)
            return c == 0 ? 24 : 60 / owner_.interval_;
        // Both end years count: 1900 to 2100 makes 201 rows.
        if (c == 0)
            return owner_.lastYear() - owner_.firstYear() + 1;
        if (c == 1)
            return 12;
        // The length comes from the stored date, not from the month wheel, so date_ must be set
        // before the day wheel is reloaded.
        return local().date().daysInMonth();
    }
    QString titleForRow(PickerView&, int r, int c) override
    {
        if (owner_.mode_ == Mode::Time)
            return QString::asprintf("%02d", c == 0 ? r : r * owner_.interval_);
        if (c == 0)
            return title(owner_.firstYear() + r, 1, 1, year_);
        if (c == 1)
            return title(2000, r + 1, 1, month_);
        // January has 31 days, so each possible day row makes a valid date here.
        return title(2000, 1, r + 1, day_);
    }
    void didSelectRow(PickerView&, int, int) override { owner_.userPicked(); }
    QDateTime local() const { return owner_.date_.toTimeZone(owner_.zone_); }

private:
    QString title(int year, int month, int day, const QString& pattern) const
    {
        // Built and formatted in UTC, so no zone shift can move the title to a neighbouring day.
        const QDateTime noon(QDate(year, month, day), QTime(12, 0), QTimeZone::utc());
        return kit::core::DateFormat::format(noon, pattern, locale_, QStringLiteral("UTC"));
    }

    DatePicker& owner_;
    QString locale_;
    QString year_;
    QString month_;
    QString day_;
};

DatePicker::DatePicker(const QRectF& frame) : Control(frame)
{
    zone_ = QTimeZone(kit::core::Device::profile().timeZone.toUtf8());
    if (!zone_.isValid())
        zone_ = QTimeZone::utc();
    const double now = kit::core::RunLoop::main().clock().now();
    date_ = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now * 1000), QTimeZone::utc());
    auto picker = std::make_unique<PickerView>(bounds());
    picker->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    picker_ = add(std::move(picker));
    wheels_ = std::make_unique<Wheels>(*this);
    // The source must be in place before sync asks the wheels for rows.
    picker_->setDataSource(wheels_.get());
    sync();
}

DatePicker::~DatePicker()
{
    // wheels_ is destroyed before the base class lets go of its child views, so the picker must
    // drop its pointer first.
    picker_->setDataSource(nullptr);
}

int DatePicker::firstYear() const { return min_.isValid() ? min_.toTimeZone(zone_).date().year() : 1900; }
int DatePicker::lastYear() const { return max_.isValid() ? max_.toTimeZone(zone_).date().year() : 2100; }

void DatePicker::setMode(Mode m)
{
    if (mode_ == m)
        return;
    mode_ = m;
    sync();
}

// The maximum is applied last, so it wins if the two limits cross.
QDateTime DatePicker::clamp(const QDateTime& d) const
{
    QDateTime out = d;
    if (min_.isValid() && out < min_)
        out = min_;
    if (max_.isValid() && out > max_)
        out = max_;
    return out;
}

void DatePicker::setDate(const QDateTime& d, bool)
{
    if (!d.isValid())
        return;
    // Clamping comes before the comparison: a date past the maximum changes nothing when the
    // picker already stands at the maximum.
    const QDateTime clamped = clamp(d.toUTC());
    if (clamped == date_)
        return;
    date_ = clamped;
    sync();
}

void DatePicker::setMinimumDate(const QDateTime& d)
{
    // An invalid date removes the limit.
    const QDateTime min = d.isValid() ? d.toUTC() : QDateTime();
    if (min == min_)
        return;
    min_ = min;
    date_ = clamp(date_);
    // Needed even if the date stayed the same, because row 0 of the year wheel stands for
    // firstYear, which may have moved.
    sync();
}

void DatePicker::setMaximumDate(const QDateTime& d)
{
    const QDateTime max = d.isValid() ? d.toUTC() : QDateTime();
    if (max == max_)
        return;
    max_ = max;
    date_ = clamp(date_);
    sync();
}

void DatePicker::setMinuteInterval(int m)
{
    if (m < 1 || m > 30 || 60 % m != 0 || m == interval_)
        return;
    interval_ = m;
    // The date keeps its minutes: at 10:37 a step of 15 selects row 2, "30", while date_ still
    // says 37.
    sync();
}

void DatePicker::setTimeZone(const QTimeZone& z)
{
    if (!z.isValid() || z == zone_)
        return;
    zone_ = z;
    sync();
}

void DatePicker::sync()
{
    picker_->reloadAllComponents();
    const QDateTime l = date_.toTimeZone(zone_);
    if (mode_ == Mode::Date) {
        picker_->selectRow(l.date().year() - firstYear(), 0);
        picker_->selectRow(l.date().month() - 1, 1);
        picker_->reloadComponent(2);
        picker_->selectRow(l.date().day() - 1, 2);
    } else {
        picker_->selectRow(l.time().hour(), 0);
        picker_->selectRow(l.time().minute() / interval_, 1);
    }
    setNeedsDisplay();
}

void DatePicker::userPicked()
{
    const QDateTime l = date_.toTimeZone(zone_);
    QDateTime picked;
    if (mode_ == Mode::Date) {
        const int year = firstYear() + picker_->selectedRowInComponent(0);
        const int month = picker_->selectedRowInComponent(1) + 1;
        // The day wheel may still stand on a day the new month lacks: 31 with February 2015
        // becomes 28.
        const int day = std::min(picker_->selectedRowInComponent(2) + 1, QDate(year, month, 1).daysInMonth());
        picked = QDateTime(QDate(year, month, day), l.time(), zone_);
    } else {
        // The day is kept, while seconds become zero.
        picked = QDateTime(l.date(), QTime(picker_->selectedRowInComponent(0), picker_->selectedRowInComponent(1) * interval_), zone_);
    }
    if (!picked.isValid())
        return;
    const QDateTime before = date_;
    date_ = clamp(picked.toUTC());
    auto self = weak();
    // Later, never inside the wheel's own call: the wheels are rebuilt.
    kit::core::RunLoop::main().post([self, before] {
        auto* me = static_cast<DatePicker*>(self.get());
        if (!me)
            return;
        // Runs even if the date is unchanged, since clamping may have refused the turn: with a
        // maximum of 10 March, picking the 20th puts the wheel back on 10.
        me->sync();
        if (me->date_ != before)
            me->sendActionsForControlEvents(ControlEvent::ValueChanged);
    });
}

void DatePicker::layoutSubviews() { picker_->setFrame(bounds()); }

}  // namespace kit::ui
