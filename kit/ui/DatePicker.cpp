#include "kit/ui/DatePicker.h"

#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/PickerView.h"

#include <algorithm>

namespace kit::ui {

class DatePicker::Wheels : public PickerViewDataSource {
public:
    explicit Wheels(DatePicker& owner) : owner_(owner) {}
    int numberOfComponents(PickerView&) override { return owner_.mode_ == Mode::Date ? 3 : 2; }
    int numberOfRows(PickerView&, int c) override
    {
        if (owner_.mode_ == Mode::Time)
            return c == 0 ? 24 : 60 / owner_.interval_;
        if (c == 0)
            return owner_.lastYear() - owner_.firstYear() + 1;
        if (c == 1)
            return 12;
        return local().date().daysInMonth();
    }
    QString titleForRow(PickerView&, int r, int c) override
    {
        if (owner_.mode_ == Mode::Time)
            return QString::asprintf("%02d", c == 0 ? r : r * owner_.interval_);
        if (c == 0)
            return QStringLiteral("%1年").arg(owner_.firstYear() + r);
        if (c == 1)
            return QStringLiteral("%1月").arg(r + 1);
        return QStringLiteral("%1日").arg(r + 1);
    }
    void didSelectRow(PickerView&, int, int) override { owner_.userPicked(); }
    QDateTime local() const { return owner_.date_.toTimeZone(owner_.zone_); }

private:
    DatePicker& owner_;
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
    picker_->setDataSource(wheels_.get());
    sync();
}

DatePicker::~DatePicker()
{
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
    date_ = clamp(d.toUTC());
    sync();
}

void DatePicker::setMinimumDate(const QDateTime& d)
{
    min_ = d.isValid() ? d.toUTC() : QDateTime();
    date_ = clamp(date_);
    sync();
}

void DatePicker::setMaximumDate(const QDateTime& d)
{
    max_ = d.isValid() ? d.toUTC() : QDateTime();
    date_ = clamp(date_);
    sync();
}

void DatePicker::setMinuteInterval(int m)
{
    if (m < 1 || m > 30 || 60 % m != 0 || m == interval_)
        return;
    interval_ = m;
    sync();
}

void DatePicker::setTimeZone(const QTimeZone& z)
{
    if (!z.isValid())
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
        const int day = std::min(picker_->selectedRowInComponent(2) + 1, QDate(year, month, 1).daysInMonth());
        picked = QDateTime(QDate(year, month, day), l.time(), zone_);
    } else {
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
        me->sync();
        if (me->date_ != before)
            me->sendActionsForControlEvents(ControlEvent::ValueChanged);
    });
}

void DatePicker::layoutSubviews() { picker_->setFrame(bounds()); }

}  // namespace kit::ui
