#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/NoticeLoansModel.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

// The current (demand) deposit: simple interest by days at the rate of row
// 11 of the deposit-rate reply, no minimum amount.
class CurrentDepositModel final : public CalculatorModel<DayDepositField> {
public:
    using Field = DayDepositField;

    explicit CurrentDepositModel(const QVariantMap& depositDict = {});

    void setDepositDict(const QVariantMap& depositDict) { depositDict_ = depositDict; }
    void CaclWorkDidRefresh();
    void getData();
    void keyBoardDidChanged() override;
    void buttonPressed();
    // Alerts when the deposit day is after the pick-up day; true then.
    bool isStartDateGreaterThanEndDate(const QString& depositDate, const QString& pickUpDate);

    void toggleControls(int segment);
    long long nSwitchesSegment() const { return nSwitchesSegment_; }
    const QStringList& rateMArray() const { return rateMArray_; }

    void pressedDepositAmount();
    void pressedYearRate();
    void buttonPressedDepositDate();
    void buttonPressedPickUpDate();
    int nWhoseIsTheDate() const { return nWhoseIsTheDate_; }
    void getSelectDate(const QDateTime& date);

private:
    QVariantMap depositDict_;
    QStringList rateMArray_;
    long long nSwitchesSegment_ = 1;
    int nWhoseIsTheDate_ = 0;
};
