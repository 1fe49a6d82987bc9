#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

enum class InstallmentDepositField {
    DepositDate,
    DepositAmount,
    YearRate,
    InterestTax,
    PrincipalAndInterest,
    TotalPrincipal,
    Count,
    None,
};

// The instalment deposit ("零存整取"): the same amount every month for one,
// three or five years. The default rates come from the deposit-rate reply
// (rows 7, 8, 9 for five, three and one year).
class DepositInInstallmentsWhileWithdrawInLumpSumModel final : public CalculatorModel<InstallmentDepositField> {
public:
    using Field = InstallmentDepositField;
    static constexpr double kMinimumAmount = 5;

    // The deposit-rate reply as the bank sent it (may be empty).
    explicit DepositInInstallmentsWhileWithdrawInLumpSumModel(const QVariantMap& depositDict = {});

    void setDepositDict(const QVariantMap& depositDict) { depositDict_ = depositDict; }
    void CaclWorkDidRefresh();
    void getData();
    void keyBoardDidChanged() override;
    void Calc();

    // Term buttons: 0 one year, 1 three years, 2 five years.
    void buttonPressedTerm(int identifier);
    int identifier() const { return identifier_; }
    const QStringList& rateMarray() const { return rateMarray_; }

    void pressedDepositAmount();
    void pressedYearRate();
    // The date button: the calendar opens and no field stays under edit.
    void buttonPressedDepositDate();
    void getSelectDate(const QDateTime& date);

private:
    QVariantMap depositDict_;
    QStringList rateMarray_;
    int identifier_ = 0;
};
