/*
 * Offers a year wheel, and a month wheel if the format has a second part, with rows built from the
 * allowed range. setPickerWithDate turns the bounds into row lists, shows the sheet and selects a
 * start value; didSelectRow then keeps selectedYear_ and selectedMonth_ in step with the wheels.
 * submitDate works from those two fields, not from the wheels, so a choice survives even when no
 * panel could be shown. The month rows depend on the selected year and have to be rebuilt whenever
 * it changes.
 */
#include "QMXLibrary/View/VYKDatePickerYM.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/Numbers.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/PickerView.h"

#include <algorithm>

using kit::ui::PickerView;

namespace {

constexpr double kButtonWidth = 100;

QDateTime now()
{
    // The clock's value is taken as seconds, while Qt counts milliseconds.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(kit::core::RunLoop::main().clock().now() * 1000));
}

// Months counted from year 0, for ordering year-month pairs.
int monthIndex(int year, int month)
{
    return year * 12 + (month - 1);
}

}  // namespace

VYKDatePickerYM::VYKDatePickerYM(const QString& /*format*/) : VYKPickerSheet(kButtonWidth) {}

VYKDatePickerYM::~VYKDatePickerYM() = default;

std::unique_ptr<kit::ui::View> VYKDatePickerYM::makeWheel()
{
    auto wheel = std::make_unique<PickerView>();
    wheel->setDataSource(this);
    return wheel;
}

PickerView* VYKDatePickerYM::datePicker() const
{
    // The cast holds because makeWheel builds a PickerView; without a panel the result is null.
    return static_cast<PickerView*>(wheel());
}

int VYKDatePickerYM::getComponentsByFormat(const QString& format)
{
    // "yyyy" gives 1 and "yyyy-MM" gives 2; further parts are capped at 2, as there are no wheels
    // for them.
    return std::min<int>(2, static_cast<int>(format.split(QLatin1Char('-')).size()));
}

QStringList VYKDatePickerYM::getYears(int maxYear, int minYear)
{
    QStringList rows;
    for (int y = minYear; y <= maxYear; ++y)
        rows << kit::core::Numbers::format("%ld", static_cast<long>(y));
    return rows;
}

QStringList VYKDatePickerYM::getMonths(int maxMonth, int minMonth)
{
    QStringList rows;
    // Limits outside 1 to 12 are cut to it, and a first month after the last gives an empty list.
    for (int m = std::max(1, minMonth); m <= std::min(12, maxMonth); ++m)
        rows << kit::core::Numbers::format("%d", m);
    return rows;
}

void VYKDatePickerYM::rebuildMonths(int year)
{
    // For a range of 2013-11 to 2015-02, 2013 gets 11 and 12, 2014 gets all twelve months, and
    // 2015 gets 1 and 2. When both bounds share a year, the other branch applies both month limits
    // at once.
    if (minYear_ < maxYear_) {
        if (year == minYear_)
            monthDataSource_ = getMonths(12, minMonth_);
        else if (year == maxYear_)
            monthDataSource_ = getMonths(maxMonth_, 1);
        else
            monthDataSource_ = getMonths(12, 1);
    } else {
        monthDataSource_ = getMonths(maxMonth_, minMonth_);
    }
}

bool VYKDatePickerYM::setPickerWithDate(const std::optional<QDateTime>& date, const std::optional<QDateTime>& maxDate,
                                        const std::optional<QDateTime>& minDate, const QString& dateFormat)
{
    ensurePanel();
    dateFormat_ = dateFormat.isEmpty() ? QStringLiteral("yyyy-MM") : dateFormat;
    componentCount_ = getComponentsByFormat(dateFormat_);

    const QDateTime anchor = date && date->isValid() ? *date : now();
    const int anchorYear = QMXUtil::getYearFromDate(anchor);
    const bool hasMin = minDate && minDate->isValid();
    const bool hasMax = maxDate && maxDate->isValid();
    minYear_ = hasMin ? QMXUtil::getYearFromDate(*minDate) : anchorYear - kFallbackYears;
    minMonth_ = hasMin ? QMXUtil::getMonthFromDate(*minDate) : 1;
    maxYear_ = hasMax ? QMXUtil::getYearFromDate(*maxDate) : anchorYear + kFallbackYears;
    maxMonth_ = hasMax ? QMXUtil::getMonthFromDate(*maxDate) : 12;
    // With a year wheel alone the months must not affect the order check: bounds of 2014-09 and
    // 2014-03 still allow the year 2014.
    if (componentCount_ < 2) {
        minMonth_ = 1;
        maxMonth_ = 12;
    }
    const bool ordered = monthIndex(minYear_, minMonth_) <= monthIndex(maxYear_, maxMonth_);
    yearDataSource_ = ordered ? getYears(maxYear_, minYear_) : QStringList();
    monthDataSource_.clear();
    if (ordered)
        rebuildMonths(minYear_);
    // Zero means nothing chosen. Clearing here keeps a choice from an earlier showing from being
    // reported after one of the early returns below.
    selectedYear_ = 0;
    selectedMonth_ = 0;

    datePicker()->reloadAllComponents();
    // A failed show destroys the panel, so the wheel has to be fetched after this call and not
    // kept from before it.
    const bool shown = showSheet();
    // Without a window the panel is gone; the choice is still made.
    PickerView* wheel = datePicker();
    if (!ordered)
        return shown;

    // The date, moved inside the bounds.
    const int wanted = std::clamp(monthIndex(anchorYear, QMXUtil::getMonthFromDate(anchor)),
                                  monthIndex(minYear_, minMonth_), monthIndex(maxYear_, maxMonth_));
    // Undoes monthIndex: 2014-03 is 2014 * 12 + 2 = 24170, which divides back to 2014 with
    // remainder 2, so month 3.
    const int year = wanted / 12;
    const int month = wanted % 12 + 1;
    const int yearRow = static_cast<int>(yearDataSource_.indexOf(kit::core::Numbers::format("%ld", static_cast<long>(year))));
    if (yearRow < 0)
        return shown;
    selectedYear_ = year;
    if (componentCount_ == 2) {
        // Rows are counted within the target year's own list, so it is rebuilt before the lookup:
        // if that year starts at month 11, December is row 1, not row 11.
        rebuildMonths(year);
        const int monthRow = static_cast<int>(monthDataSource_.indexOf(kit::core::Numbers::format("%ld", static_cast<long>(month))));
        if (wheel)
            wheel->reloadComponent(1);
        if (monthRow >= 0) {
            if (wheel)
                wheel->selectRow(monthRow, 1, true);
            selectedMonth_ = month;
        }
    }
    if (wheel)
        wheel->selectRow(yearRow, 0, true);
    return shown;
}

const QStringList& VYKDatePickerYM::rowsOf(int component) const
{
    return component == 1 ? monthDataSource_ : yearDataSource_;
}

int VYKDatePickerYM::numberOfRows(PickerView&, int component)
{
    return static_cast<int>(rowsOf(component).size());
}

QString VYKDatePickerYM::titleForRow(PickerView&, int row, int component)
{
    const QStringList& rows = rowsOf(component);
    // rowsOf falls back to the years for any component but 1, hence the separate check on the
    // component.
    if (row < 0 || row >= rows.size() || component > 1)
        return QString();
    return rows.at(row) + (component == 0 ? QStringLiteral("年") : QStringLiteral("月"));
}

double VYKDatePickerYM::widthForComponent(PickerView&, int /*component*/)
{
    return componentCount_ == 1 ? 320 : componentCount_ == 2 ? 160 : 100;
}

void VYKDatePickerYM::didSelectRow(PickerView& picker, int row, int component)
{
    const QStringList& rows = rowsOf(component);
    if (row < 0 || row >= rows.size())
        return;
    const int value = rows.at(row).toInt();
    if (component == 1) {
        selectedMonth_ = value;
        return;
    }
    selectedYear_ = value;
    // A new year can have a shorter month list, so the month goes back to its first row: from
    // December 2014 to a 2015 that ends in February, January is selected. Within a single-year
    // range the list cannot change and the chosen month is kept.
    if (componentCount_ == 2 && minYear_ < maxYear_) {
        rebuildMonths(value);
        picker.reloadComponent(1);
        picker.selectRow(0, 1, true);
        selectedMonth_ = monthDataSource_.isEmpty() ? 0 : monthDataSource_.first().toInt();
    }
}

QString VYKDatePickerYM::resultText() const
{
    if (selectedYear_ <= 0)
        return QString();
    if (componentCount_ == 1)
        return kit::core::Numbers::format("%ld", static_cast<long>(selectedYear_));
    if (selectedMonth_ <= 0)
        return QString();
    // Months below 10 get a leading zero, so 2014 and 3 give "2014-03".
    return kit::core::Numbers::format(selectedMonth_ > 9 ? "%ld%s%ld" : "%ld%s0%ld", static_cast<long>(selectedYear_),
                                      "-", static_cast<long>(selectedMonth_));
}

void VYKDatePickerYM::submitDate()
{
    const QString text = resultText();
    const std::optional<QDateTime> chosen =
        text.isEmpty() ? std::nullopt : QMXUtil::getNSDateByString(text, dateFormat_);
    // The delegate is called even when nothing was chosen, and before the sheet is dismissed.
    if (auto* d = delegate_.get())
        d->datePickerYM(*this, chosen);
    dismissSheet();
}
