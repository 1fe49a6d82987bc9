#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

enum class LumpSumDepositField {
    DepositDate,
    DepositDeadLine,  // name of the chosen term
    DepositAmount,
    YearRate,
    InterestTax,
    PrincipalAndInterest,
    Count,
    None,
};

// The lump-sum deposit ("整存整取"): one amount for three months to five
// years. Default rates from rows 1 to 6 of the deposit-rate reply.
class DepositAndWithdrawInLumpSumModel final : public CalculatorModel<LumpSumDepositField> {
public:
    using Field = LumpSumDepositField;
    static constexpr double kMinimumAmount = 50;

    explicit DepositAndWithdrawInLumpSumModel(const QVariantMap& depositDict = {});

    // New rates: the list is built again from them at the next refresh.
    void setDepositDict(const QVariantMap& depositDict)
    {
        depositDict_ = depositDict;
        haveRates_ = false;
    }
    void CaclWorkDidRefresh();
    void getData();
    void keyBoardDidChanged() override;
    void Calc();

    // The term sheet "选择储蓄存期" and its buttons, index 0 first.
    static QString termSheetTitle();
    static QStringList termTitles();
    void actionSheetClickedButtonAtIndex(int index);
    int depositTerm() const { return depositTerm_; }
    const QStringList& rateMArray() const { return rateMArray_; }

    void pressedDepositAmount();
    void pressedYearRate();
    // The date button: the calendar's answer fills the deposit date.
    void buttonPressedDepositDate();
    int nWhoseIsTheDate() const { return nWhoseIsTheDate_; }
    void getSelectDate(const QDateTime& date);

private:
    QVariantMap depositDict_;
    QStringList rateMArray_;
    bool haveRates_ = false;
    int depositTerm_ = 3;
    int nWhoseIsTheDate_ = 0;
};
