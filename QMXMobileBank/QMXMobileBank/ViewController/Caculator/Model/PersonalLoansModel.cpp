/*
 * Reads a loan's amount, yearly rate and term from the field texts and writes total interest and
 * total repayment back. Keyboard input and both repayment buttons end in TotalOfPayment, which
 * corrects out-of-range input before calculating. The chosen repayment method is remembered, so
 * later typing recalculates with it. Focusing an input field instead checks that the other two are
 * filled.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/PersonalLoansModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"
#include "kit/core/Numbers.h"

#include <cmath>

using Field = PersonalLoanField;
using kit::core::Numbers;

PersonalLoansModel::PersonalLoansModel()
{
    nReimbursementMeans_ = 0;
    CaclWorkDidRefresh();
}

// The interest rate and the repayment method are not reset, so both carry over into the
// calculation at the end.
void PersonalLoansModel::CaclWorkDidRefresh()
{
    setText(Field::TotalPayInterest, QStringLiteral("0.00"));
    setText(Field::TotalReimbursementAmount, QStringLiteral("0.00"));
    setText(Field::LoanAmount, QStringLiteral("0"));
    setText(Field::LoanTimeLimit, QStringLiteral("0"));
    keyBoardDidChanged();
}

void PersonalLoansModel::keyBoardDidChanged()
{
    TotalOfPayment(nReimbursementMeans_);
}

// Checks the term, then the rate, and calculates only when both pass. On either early return form_
// is untouched and still holds the schedule of the last completed calculation.
void PersonalLoansModel::TotalOfPayment(int means)
{
    const QString zero = QStringLiteral("0.00");
    QString years = text(Field::LoanTimeLimit);
    // A term of exactly 100 is accepted.
    if (CalculatorText::numberF(years) > 100) {
        CalculatorAlert::show(QStringLiteral("年限不得大于100年"));
        setText(Field::TotalPayInterest, zero);
        setText(Field::TotalReimbursementAmount, zero);
        const double v = CalculatorText::number(years);
        // Shortens the text to a term within the limit: "150" becomes "15". From 1000 up to but
        // not including 1010 three characters are kept, so "1005" becomes "100", the highest term
        // allowed.
        setText(Field::LoanTimeLimit, CalculatorText::firstChars(years, v >= 1000 && v < 1010 ? 3 : 2));
        return;
    }
    years = CalculatorText::cutWhenLong(years, 4, 5, 2);
    setText(Field::LoanTimeLimit, years);

    QString rate = text(Field::LoanInterestRate);
    // Here 100 itself is refused, unlike the term; "120" is cut to "12".
    if (CalculatorText::numberF(rate) >= 100) {
        CalculatorAlert::show(QStringLiteral("利率不得大于100%"));
        setText(Field::TotalPayInterest, zero);
        setText(Field::TotalReimbursementAmount, zero);
        setText(Field::LoanInterestRate, CalculatorText::firstChars(rate, 2));
        return;
    }
    rate = CalculatorText::cutWhenLong(rate, 6, 6, 4);
    setText(Field::LoanInterestRate, rate);

    const double amount = CalculatorText::number(text(Field::LoanAmount));
    const double r = CalculatorText::number(rate);
    // Part years are dropped: a term of 2.5 is calculated as 2 years, and 0.5 as 0.
    const double y = std::trunc(CalculatorText::number(years));
    double total = 0;
    double interest = 0;
    const int wholeYears = (y > 0 && y <= 100) ? static_cast<int>(y) : 0;
    CalculatorUtil::TotalPayment(amount, r, wholeYears, means, form_, total, interest);
    setText(Field::TotalPayInterest, CalculatorUtil::addPoint(Numbers::format("%0.2f", interest)));
    setText(Field::TotalReimbursementAmount, CalculatorUtil::addPoint(Numbers::format("%0.2f", total)));
    // At a zero rate the interest is shown as "0.00" whatever the calculation returned.
    if (CalculatorText::numberF(rate) == 0)
        setText(Field::TotalPayInterest, zero);
}

void PersonalLoansModel::buttonPressedPrincipalAndInterest()
{
    // Stored as well as passed on, because keyBoardDidChanged reuses it.
    nReimbursementMeans_ = 0;
    TotalOfPayment(0);
}

void PersonalLoansModel::buttonPressedEqualPrincipal()
{
    nReimbursementMeans_ = 1;
    TotalOfPayment(1);
}

void PersonalLoansModel::alertEmpty(std::initializer_list<std::pair<Field, const char*>> checks)
{
    // When nothing is empty the totals stay as they are.
    if (!alertFirstEmpty(checks))
        return;
    setText(Field::TotalPayInterest, QStringLiteral("0.00"));
    setText(Field::TotalReimbursementAmount, QStringLiteral("0.00"));
}

void PersonalLoansModel::pressedLoanAmountTextField()
{
    setEditingField(Field::LoanAmount);
    // The field being entered is left out of the check, since the user is about to fill it. The
    // order sets the priority: with both others empty, the term's alert is the one shown.
    alertEmpty({{Field::LoanTimeLimit, "贷款年限不得为空"}, {Field::LoanInterestRate, "贷款利率不得为空"}});
}

void PersonalLoansModel::pressedLoanRateTextField()
{
    setEditingField(Field::LoanInterestRate);
    alertEmpty({{Field::LoanTimeLimit, "贷款年限不得为空"}, {Field::LoanAmount, "贷款金额不得为空"}});
}

void PersonalLoansModel::pressedLoanTimeTextField()
{
    setEditingField(Field::LoanTimeLimit);
    alertEmpty({{Field::LoanInterestRate, "贷款利率不得为空"}, {Field::LoanAmount, "贷款金额不得为空"}});
}
