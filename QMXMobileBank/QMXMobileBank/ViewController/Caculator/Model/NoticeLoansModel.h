#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

enum class DayDepositField {
    DepositDate,
    PickUpDate,
    DepositAmount,
    YearRate,
    InterestTax,
    PrincipalAndInterest,
    Count,
    None,
};

// The notice deposit ("通知存款"): at least 50000, drawn after one or seven
// days' notice. Rates from rows 10 (one day) and 9 (seven days).
class NoticeLoansModel final : public CalculatorModel<DayDepositField> {
public:
    using Field = DayDepositField;
    static constexpr double kMinimumAmount = 50000;

    explicit NoticeLoansModel(const QVariantMap& depositDict = {});

    void setDepositDict(const QVariantMap& depositDict) { depositDict_ = depositDict; }
    void CaclWorkDidRefresh();
    void getDate();
    void keyBoardDidChanged() override;
    void buttonPressed();

    // Segment 0: one-day notice, 1: seven-day notice.
    void toggleControls(int segment);
    int selectedSegment() const { return segment_; }
    long long nSwitchesSegment() const { return nSwitchesSegment_; }
    long long nSwitchesSegmentIdentifier() const { return nSwitchesSegmentIdentifier_; }
    const QStringList& rateMArray() const { return rateMArray_; }

    void pressedDepositAmount();
    void leaveDepositAmount();
    void pressedYearRate();
    void pressedTax();
    void pressedTotalAmount();
    void buttonPressedDepositDate();
    void buttonPressedPickUpDate();
    int nWhoseIsTheDate() const { return nWhoseIsTheDate_; }
    void getSelectDate(const QDateTime& date);
    // The pick-up date n days after the deposit date.
    void setNoticeDaysDate(int days);

private:
    long long wholeDays() const;

    QVariantMap depositDict_;
    QStringList rateMArray_;
    int segment_ = 0;
    long long nSwitchesSegment_ = 1;
    long long nSwitchesSegmentIdentifier_ = 0;
    int nWhoseIsTheDate_ = 0;
};
