#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/NoticeLoansModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorFormView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalendarViewDelegate.h"

namespace kit::ui {
class SegmentedControl;
}

// The notice deposit calculator's view ("通知存款"): one-day or seven-day
// notice on a segmented control, the deposit and pick-up dates on the
// calendar, amount and rate typed.
class NoticeLoans : public CalculatorFormView<NoticeLoansModel>, public CalendarViewDelegate {
public:
    static constexpr double kHeight = 262;
    static constexpr long kRateFieldTag = 1000;

    NoticeLoans();
    ~NoticeLoans() override;
    QString className() const override { return QStringLiteral("NoticeLoans"); }

    kit::ui::SegmentedControl* segmentedController() const { return segment_; }
    kit::ui::Button* depositDateButton() const { return depositDate_; }
    kit::ui::Button* pickUpDateButton() const { return pickUpDate_; }

    void toggleControls(int segment);
    void buttonPressedDepositDate();
    void buttonPressedPickUpDate();
    void getSelectDate(const QDateTime& date) override;

protected:
    void pressedField(DayDepositField f) override;

private:
    kit::ui::SegmentedControl* segment_ = nullptr;
    kit::ui::Button* depositDate_ = nullptr;
    kit::ui::Button* pickUpDate_ = nullptr;
};
