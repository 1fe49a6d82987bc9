#pragma once

#include "QMXLibrary/View/VYKDatePickerYMDelegate.h"
#include "QMXLibrary/View/VYKPickerSheet.h"
#include "kit/ui/PickerViewDataSource.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

namespace kit::ui {
class PickerView;
}

// A year, or a year and a month, on wheels built from the allowed range;
// the month wheel offers only the months of the chosen year in range.
class VYKDatePickerYM : public VYKPickerSheet, public kit::ui::PickerViewDataSource {
public:
    static constexpr double kRowHeight = 40;
    // Years on either side of the date (or today) when a bound is missing.
    static constexpr int kFallbackYears = 50;

    // The format is taken again by setPickerWithDate.
    explicit VYKDatePickerYM(const QString& format = QString());
    ~VYKDatePickerYM() override;

    // Fills the wheels from the bounds, shows the sheet and selects the date.
    // No date means today; a missing bound lies kFallbackYears from that
    // date; a date outside the bounds selects the nearest bound. Bounds in
    // the wrong order leave the wheels empty. False when there is no key
    // window to show in (the choice is still made).
    bool setPickerWithDate(const std::optional<QDateTime>& date, const std::optional<QDateTime>& maxDate,
                           const std::optional<QDateTime>& minDate, const QString& dateFormat);
    // Reports the chosen year and month parsed with the format ("yyyy-MM":
    // "2014-03"); none when nothing is chosen.
    void submitDate() override;

    VYKDatePickerYMDelegate* datePickerYMDelegate() const { return delegate_.get(); }
    void setDatePickerYMDelegate(VYKDatePickerYMDelegate* d) { delegate_ = d ? d->delegateWeakPtr() : nullptr; }
    kit::ui::PickerView* datePicker() const;

    const QString& dateFormat() const { return dateFormat_; }
    int componentCount() const { return componentCount_; }
    int selectedYear() const { return selectedYear_; }
    int selectedMonth() const { return selectedMonth_; }
    const QStringList& yearDataSource() const { return yearDataSource_; }
    const QStringList& monthDataSource() const { return monthDataSource_; }
    // The text confirming would parse now.
    QString resultText() const;

    // Row builders.
    static int getComponentsByFormat(const QString& format);
    static QStringList getYears(int maxYear, int minYear);
    static QStringList getMonths(int maxMonth, int minMonth);

    // --- wheel data source and delegate ---
    int numberOfComponents(kit::ui::PickerView&) override { return componentCount_; }
    int numberOfRows(kit::ui::PickerView&, int component) override;
    QString titleForRow(kit::ui::PickerView&, int row, int component) override;
    void didSelectRow(kit::ui::PickerView& picker, int row, int component) override;
    double widthForComponent(kit::ui::PickerView&, int component) override;
    double rowHeight(kit::ui::PickerView&) override { return kRowHeight; }

protected:
    std::unique_ptr<kit::ui::View> makeWheel() override;

private:
    const QStringList& rowsOf(int component) const;
    // The months of `year` within the bounds.
    void rebuildMonths(int year);

    QString dateFormat_;
    int componentCount_ = 2;
    int minYear_ = 0;
    int minMonth_ = 0;
    int maxYear_ = 0;
    int maxMonth_ = 0;
    int selectedYear_ = 0;
    int selectedMonth_ = 0;
    QStringList yearDataSource_;
    QStringList monthDataSource_;
    kit::core::WeakPtr<VYKDatePickerYMDelegate> delegate_;
};
