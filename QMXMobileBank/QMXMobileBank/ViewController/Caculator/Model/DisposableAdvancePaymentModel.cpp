/*
 * Works out the effect of paying off a whole loan early: what was repaid before the planned month,
 * the interest in it, the interest saved and the sum due in that month. Typing, the rate sheet and
 * the loan type buttons refresh the term, then the rate where a dated row applies, and then run
 * TotalOfPayment. That method checks and corrects the field texts, turns the two dates into a
 * count of paid instalments and hands the numbers to TotalPayment, which builds the monthly
 * schedule. The rate lookup uses the stored term_, so getTerm must run before it.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DisposableAdvancePaymentModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"
#include "kit/core/Numbers.h"

#include <cmath>

using Field = AdvancePaymentField;
using kit::core::Numbers;

namespace {

// Dated benchmark rates by row of the rate sheet; row 0 is manual input.
const char* const kBusinessNames[] = {
    "手动输入",
    "08年11月27日利率下限",
    "08年11月27日利率上限",
    "08年11月27日基准利率",
    "08年11月27日第二套房",
    "08年12月23日利率下限(7折)",
    "08年12月23日利率下限(8折)",
    "08年12月23日利率下限(85折)",
    "08年12月23日利率上限(1.1倍)",
    "08年12月23日基准利率",
    "08年12月23日第二套房(1.1倍)",
    "10年10月20日基准利率",
    "10年12月26日基准利率",
    "11年02月09日基准利率",
    "11年04月06日基准利率",
    "11年07月07日基准利率",
};
// Commercial loan rates, one table per term band, read at the same row as kBusinessNames. This one
// serves terms up to 6 months; a new dated row has to be added to the names, to all five tables
// and to kBusinessRows.
const char* const kArray10060[] = {"0.00", "3.53", "5.54", "5.04", "5.54", "3.40", "3.89", "4.13",
                                   "5.35", "4.86", "5.35", "5.10", "5.35", "5.60", "5.85", "6.10"};
// Terms over 6 and up to 12 months.
const char* const kArray1010[] = {"0.00", "3.91", "6.14", "5.58", "6.14", "3.72", "4.25", "4.51",
                                  "5.84", "5.31", "5.84", "5.56", "5.81", "6.06", "6.31", "6.56"};
// Terms over 12 and up to 36 months.
const char* const kArray1030[] = {"0.00", "3.97", "6.24", "5.67", "6.24", "3.78", "4.32", "4.59",
                                  "5.94", "5.40", "5.94", "5.60", "5.58", "6.10", "6.40", "6.65"};
// Terms over 36 and up to 60 months.
const char* const kArray1050[] = {"0.00", "4.16", "6.53", "5.94", "6.53", "4.03", "4.61", "4.90",
                                  "6.34", "5.76", "6.34", "5.96", "6.14", "6.45", "6.65", "6.90"};
// Terms over 60 months.
const char* const kArray100[] = {"0.00", "4.28", "6.73", "6.12", "6.73", "4.16", "4.75", "5.05",
                                 "6.53", "5.94", "6.53", "6.14", "6.40", "6.60", "6.80", "7.05"};
// Housing-fund rows are fewer than the commercial ones, so a row number has a meaning only
// together with the loan type.
const char* const kFundNames[] = {
    "手动输入",       "08年11月27日后", "08年12月23日后", "10年10月20日后",
    "10年12月26日后", "11年02月09日后", "11年04月06日后", "11年07月07日后",
};
// Housing-fund rates for terms up to 60 months, with kArray200 for longer ones; both follow the
// rows of kFundNames.
const char* const kArray2050[] = {"0.00", "3.51", "3.33", "3.50", "3.75", "4.00", "4.20", "4.45"};
const char* const kArray200[] = {"0.00", "4.05", "3.87", "4.05", "4.30", "4.50", "4.70", "4.90"};

// These counts bound the row lookup and the loops over the names, so they must equal the table
// lengths.
constexpr long long kBusinessRows = 16;
constexpr long long kFundRows = 8;

QStringList listOf(const char* const* items, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString::fromUtf8(items[i]));
    return out;
}

QStringList numbered(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QString::number(i));
    return out;
}

const QString kZero = QStringLiteral("0.00");

}  // namespace

DisposableAdvancePaymentModel::DisposableAdvancePaymentModel()
{
    CaclWorkDidRefresh();
    nReimbursementMeans_ = 0;
}

QStringList DisposableAdvancePaymentModel::businessRateNames()
{
    return listOf(kBusinessNames, kBusinessRows);
}

QStringList DisposableAdvancePaymentModel::fundRateNames()
{
    return listOf(kFundNames, kFundRows);
}

void DisposableAdvancePaymentModel::setResults(const QString& all)
{
    setText(Field::PayedTotalAmount, all);
    setText(Field::PayedInterestAmount, all);
    setText(Field::SavedPayInterestAmount, all);
    setText(Field::ThisMonthPayAmount, all);
}

void DisposableAdvancePaymentModel::CaclWorkDidRefresh()
{
    // Only texts are reset: loan type, rate row, repayment method and term_ keep their values. The
    // term title below is the default 20 years times 12.
    setResults(kZero);
    setText(Field::PreLoanAmount, QStringLiteral("0"));
    setText(Field::LoanInterestRate, QStringLiteral("7.05"));
    setText(Field::PreLoanYearLimit, QStringLiteral("20"));
    setText(Field::PreLoanMonthLimit, QStringLiteral("0"));
    setText(Field::TotalTerm, QStringLiteral("共240期"));
    PPSetDefaultDate();
}

void DisposableAdvancePaymentModel::PPSetDefaultDate()
{
    const QString ym =
        CalculatorUtil::getDateStringByFormateString(QStringLiteral("yyyy-MM"), CalculatorText::now());
    // The text has the form 2011-07, so the year is its first four characters and the month starts
    // at position 5.
    const int year = Numbers::parseInt(ym.left(4));
    const int month = Numbers::parseInt(ym.mid(5, 2));
    setText(Field::FirstReimbursementYear, QString::number(year));
    setText(Field::FirstReimbursementMonth, QString::number(month));
    // The planned month defaults to the one after the first instalment, rolling over the year:
    // 2011 and 12 give 2012 and 1. getPTerm then counts one paid instalment.
    setText(Field::EstimatedPreReimbursementYear, QString::number(month == 12 ? year + 1 : year));
    setText(Field::EstimatedPreReimbursementMonth, QString::number(month == 12 ? 1 : month + 1));
}

// Besides returning the term in months, this stores it for getDifferentTypeRate and rewrites the
// term title, so it is called again after each correction of years or months. 20 years and 3
// months give 243.
double DisposableAdvancePaymentModel::getTerm()
{
    const float years = CalculatorText::numberF(text(Field::PreLoanYearLimit));
    const float months = Numbers::parseFloat(text(Field::PreLoanMonthLimit));
    term_ = static_cast<double>(years * 12 + months);
    setText(Field::TotalTerm, QStringLiteral("共") + CalculatorUtil::addPoint(Numbers::format("%0.0f", term_)) +
                                  QStringLiteral("期"));
    return term_;
}

QString DisposableAdvancePaymentModel::getDifferentTypeRate() const
{
    const double t = term_;
    // Written as a negation so that a term that is not a number is refused together with zero and
    // negative ones.
    if (!(t > 0))
        return kZero;
    const char* const* column = nullptr;
    long long rows = 0;
    if (loanType_ == LoanType::Business) {
        rows = kBusinessRows;
        // Each upper limit belongs to the shorter band. A commercial loan of 18 months at row 15
        // reads kArray1030 and gives 6.65; at 240 months the same row gives 7.05.
        column = t <= 6 ? kArray10060 : t <= 12 ? kArray1010 : t <= 36 ? kArray1030 : t <= 60 ? kArray1050 : kArray100;
    } else {
        rows = kFundRows;
        column = t <= 60 ? kArray2050 : kArray200;
    }
    // Row 15 exists for commercial loans but not for the fund, so the limit depends on the type
    // chosen above.
    if (adcanceRow_ < 0 || adcanceRow_ >= rows)
        return kZero;
    return QString::fromLatin1(column[adcanceRow_]);
}

double DisposableAdvancePaymentModel::getPTerm() const
{
    const int fy = Numbers::parseInt(text(Field::FirstReimbursementYear));
    const int fm = Numbers::parseInt(text(Field::FirstReimbursementMonth));
    const int ey = Numbers::parseInt(text(Field::EstimatedPreReimbursementYear));
    const int em = Numbers::parseInt(text(Field::EstimatedPreReimbursementMonth));
    if (ey > fy || (ey == fy && em >= fm))
        return (static_cast<double>(ey) - fy) * 12 + (static_cast<double>(em) - fm);
    return 0;
}

void DisposableAdvancePaymentModel::keyBoardDidChanged()
{
    getTerm();
    const Field editing = editingField();
    // With a dated row chosen the rate is looked up on every pass, since a new term may fall into
    // another band.
    if (editing == Field::PreLoanYearLimit || editing == Field::PreLoanMonthLimit || adcanceRow_ != 0)
        setText(Field::LoanInterestRate, getDifferentTypeRate());
    TotalOfPayment(nReimbursementMeans_);
}

// Each failed check corrects its field or clears the results and returns, so one call handles one
// problem at a time and calculates only when none is left.
void DisposableAdvancePaymentModel::TotalOfPayment(int means)
{
    const QString years = text(Field::PreLoanYearLimit);
    if (CalculatorText::numberF(years) > 100) {
        CalculatorAlert::show(QStringLiteral("年限不得大于100年"));
        const double v = CalculatorText::number(years);
        // The cut brings the number back within the limit: 1005 keeps three characters and becomes
        // 100, while 250 keeps two and becomes 25.
        setText(Field::PreLoanYearLimit, CalculatorText::firstChars(years, v >= 1000 && v < 1010 ? 3 : 2));
        getTerm();
        return;
    }
    // A number still ending in its decimal point is trimmed, so 20. becomes 20.
    if (years.endsWith(QLatin1Char('.'))) {
        setText(Field::PreLoanYearLimit, years.left(years.size() - 1));
        getTerm();
        return;
    }
    const QString months = text(Field::PreLoanMonthLimit);
    if (months.endsWith(QLatin1Char('.'))) {
        setText(Field::PreLoanMonthLimit, months.left(months.size() - 1));
        getTerm();
        return;
    }
    if (CalculatorText::numberF(months) > 11) {
        CalculatorAlert::show(QStringLiteral("月数不得大于11"));
        // One digit cannot exceed the limit: 12 becomes 1.
        setText(Field::PreLoanMonthLimit, months.left(1));
        getTerm();
        return;
    }
    const QString rate = text(Field::LoanInterestRate);
    if (!keepPercentBelowHundred(Field::LoanInterestRate, CalculatorText::numberF(rate),
                                 QStringLiteral("利率不得大于100%"), 6, 6, 4))
        return;

    const int fy = Numbers::parseInt(text(Field::FirstReimbursementYear));
    const int fm = Numbers::parseInt(text(Field::FirstReimbursementMonth));
    const int ey = Numbers::parseInt(text(Field::EstimatedPreReimbursementYear));
    const int em = Numbers::parseInt(text(Field::EstimatedPreReimbursementMonth));
    if (fy > ey || (fy == ey && fm > em)) {
        CalculatorAlert::show(QStringLiteral("预计还款时间不得在第一次还款时间之前"));
        setResults(kZero);
        // With both dates equal, the next run passes this check and counts no paid instalments.
        setText(Field::EstimatedPreReimbursementYear, text(Field::FirstReimbursementYear));
        setText(Field::EstimatedPreReimbursementMonth, text(Field::FirstReimbursementMonth));
        return;
    }

    const double amount = CalculatorText::number(text(Field::PreLoanAmount));
    const double r = CalculatorText::number(text(Field::LoanInterestRate));
    // The format rounds a fractional term to whole months: 1.3 years are 15.6 months and give 16.
    const int n = Numbers::parseInt(Numbers::format("%0.0f", getTerm()));
    const double p = getPTerm();
    // The schedule has n rows and p counts the rows paid before the
    // prepayment (p = n: all of them, row n is read). Only a p past the last
    // row is refused rather than read from rows that do not exist.
    if (n >= 1 && p > n) {
        CalculatorAlert::show(QStringLiteral("预计还款时间不得在最后一次还款时间之后"));
        setResults(kZero);
        return;
    }
    // With a term below one month p falls back to 0 here, and TotalPayment returns zero results.
    const Results res = TotalPayment(amount, r, n, p >= 0 && p <= n ? static_cast<int>(p) : 0, means, form_);
    auto show = [](double v) {
        QString t = CalculatorUtil::addPoint(Numbers::format("%0.2f", CalculatorUtil::roundTheNumber(v)));
        // The interest saved by paying in the last month is zero up to the
        // schedule's rounding noise: never "-0.00".
        return t == QLatin1String("-0.00") ? kZero : t;
    };
    setText(Field::PayedTotalAmount, show(res.reimbursedAmount));
    setText(Field::PayedInterestAmount, show(res.payedInterest));
    setText(Field::SavedPayInterestAmount, show(res.savePayedInterest));
    setText(Field::ThisMonthPayAmount, show(res.thisMonthReimbursementAmount));
    // TotalPayment can work without interest, but for a zero rate the screen shows zeros in all
    // four results.
    if (r == 0)
        setResults(kZero);
}

// Fills form with one row per month and sums the first p rows. For amount 12 at 6 percent, n = 12,
// p = 3 and equal principal, each month repays 10000 and the interest paid is 600 + 550 + 500 =
// 1650. That makes 31650 repaid, 90000 * 1.005 = 90450 due now and 3900 - 1650 - 450 = 1800 saved.
DisposableAdvancePaymentModel::Results DisposableAdvancePaymentModel::TotalPayment(double amount,
                                                                                  double loanInterestRate, int n,
                                                                                  int p, int means,
                                                                                  std::vector<tagForm>& form)
{
    Results res;
    // Arguments out of range give zero results and leave form as it was.
    if (n < 1 || n > CalculatorUtil::kScheduleCapacity || p < 0 || p > n)
        return res;
    const double a = amount * 10000;
    const double r = loanInterestRate / 100 / 12;
    // Without interest both methods repay a / n a month, so one branch serves both.
    if (r == 0)
        means = 0;
    form.assign(static_cast<std::size_t>(n), tagForm{});
    double owed = a;
    double allInterest = 0;
    double e = 0;
    // Equal principal: the same share of the loan each month plus interest on what is still owed,
    // so the payment falls month by month.
    if (means == 1) {
        const double monthly = a / n;
        for (int k = 1; k <= n; ++k) {
            tagForm& row = form[static_cast<std::size_t>(k - 1)];
            const double i = r * owed;
            row.month = k;
            row.payment = monthly + i;
            row.interest = i;
            row.principal = monthly;
            row.remaining = owed - monthly;
            owed = row.remaining;
            allInterest += i;
        }
    } else {
        const double f = std::pow(1 + r, n);
        // The level payment that clears the loan in n months. At a zero rate f is 1 and the
        // divisor would be 0, hence the plain division.
        e = r == 0 ? a / n : r * a * f / (f - 1);
        for (int k = 1; k <= n; ++k) {
            tagForm& row = form[static_cast<std::size_t>(k - 1)];
            const double i = r * owed;
            row.month = k;
            row.payment = e;
            row.interest = i;
            // What the interest leaves of the fixed payment goes to principal, a share that grows
            // as the debt shrinks.
            row.principal = e - i;
            row.remaining = owed - (e - i);
            owed = row.remaining;
            allInterest += i;
        }
    }
    double paidInterest = 0;
    for (int k = 1; k <= p; ++k)
        paidInterest += form[static_cast<std::size_t>(k - 1)].interest;
    // Row p - 1 holds the debt after p payments. Before the first payment there is no such row and
    // the whole loan is owed.
    const double remaining = p == 0 ? a : form[static_cast<std::size_t>(p - 1)].remaining;
    res.payedInterest = paidInterest;
    res.reimbursedAmount = means == 1 ? p * (a / n) + paidInterest : p * e;
    // The planned month still costs its own interest on the remaining debt, which is why the
    // saving below leaves that interest out.
    res.thisMonthReimbursementAmount = remaining * (1 + r);
    res.savePayedInterest = allInterest - paidInterest - r * remaining;
    return res;
}

QStringList DisposableAdvancePaymentModel::businessInterestRateSelect()
{
    // Keeps the list for sheetEntries, which answers the rate sheet from it. This has to run
    // before the sheet is used, and again after a change of loan type, or the rows would not match
    // the tables.
    arraySelectRate_ = loanType_ == LoanType::AccumulationFund ? fundRateNames() : businessRateNames();
    return arraySelectRate_;
}

QString DisposableAdvancePaymentModel::sheetTitle(int tag)
{
    return tag == kRateSheet ? QStringLiteral("请选择利率") : QStringLiteral("选择时间");
}

QStringList DisposableAdvancePaymentModel::sheetEntries(int tag) const
{
    switch (tag) {
    case kRateSheet:
        return arraySelectRate_;
    case kFirstYearSheet:
        return numbered(1997, 2015);
    case kEstimatedYearSheet:
        return numbered(2003, 2020);
    case kFirstMonthSheet:
    case kEstimatedMonthSheet:
        return numbered(1, 12);
    default:
        return {};
    }
}

void DisposableAdvancePaymentModel::actionSheetClickedButtonAtIndex(int tag, int index)
{
    const QStringList entries = sheetEntries(tag);
    // An unknown tag or a rate list not yet built gives no entries, so any index ends here.
    if (index < 0 || index >= entries.size())
        return;
    const QString title = entries.at(index);
    switch (tag) {
    case kRateSheet:
        // The chosen dated rate is the one applied (row 0 keeps the typed rate).
        setText(Field::InterestRateSelector, title);
        adcanceRow_ = index;
        // The lookup two lines on needs the current term_.
        getTerm();
        if (adcanceRow_ != 0)
            setText(Field::LoanInterestRate, getDifferentTypeRate());
        TotalOfPayment(nReimbursementMeans_);
        break;
    case kFirstYearSheet:
        // The date sheets only store the chosen number; index 14 here is 2011. The next
        // TotalOfPayment reads it from the field.
        setText(Field::FirstReimbursementYear, title);
        break;
    case kEstimatedYearSheet:
        setText(Field::EstimatedPreReimbursementYear, title);
        break;
    case kFirstMonthSheet:
        setText(Field::FirstReimbursementMonth, title);
        break;
    case kEstimatedMonthSheet:
        setText(Field::EstimatedPreReimbursementMonth, title);
        break;
    default:
        break;
    }
}

void DisposableAdvancePaymentModel::buttonPressedBusinessLoans()
{
    loanType_ = LoanType::Business;
    // Selects the latest dated row. Type and row change together, because the two loan types have
    // different row counts, and a row other than 0 makes keyBoardDidChanged write the new rate.
    adcanceRow_ = kBusinessRows - 1;
    keyBoardDidChanged();
}

void DisposableAdvancePaymentModel::buttonPressedAccumulationFundLoans()
{
    loanType_ = LoanType::AccumulationFund;
    adcanceRow_ = kFundRows - 1;
    keyBoardDidChanged();
}

void DisposableAdvancePaymentModel::buttonPressedPrincipalAndInterest()
{
    // Kept as well as passed on, so that later typing and rate choices calculate with the same
    // method.
    nReimbursementMeans_ = 0;
    TotalOfPayment(0);
}

void DisposableAdvancePaymentModel::buttonPressedEqualPrincipal()
{
    nReimbursementMeans_ = 1;
    TotalOfPayment(1);
}

void DisposableAdvancePaymentModel::pressedLoanAmount()
{
    setEditingField(Field::PreLoanAmount);
    // The field being entered is left out of its own list, as it may well be empty at this moment;
    // the three methods below do the same.
    alertFirstEmpty({{Field::PreLoanYearLimit, "贷款年数不得为空"},
                     {Field::PreLoanMonthLimit, "贷款月份不得为空"},
                     {Field::LoanInterestRate, "贷款利率不得为空"}});
}

void DisposableAdvancePaymentModel::pressedYearLimit()
{
    setEditingField(Field::PreLoanYearLimit);
    alertFirstEmpty({{Field::PreLoanAmount, "原贷款金额不得为空"},
                     {Field::PreLoanMonthLimit, "贷款月份不得为空"},
                     {Field::LoanInterestRate, "贷款利率不得为空"}});
}

void DisposableAdvancePaymentModel::pressedMonthLimit()
{
    setEditingField(Field::PreLoanMonthLimit);
    alertFirstEmpty({{Field::PreLoanAmount, "原贷款金额不得为空"},
                     {Field::PreLoanYearLimit, "贷款年份不得为空"},
                     {Field::LoanInterestRate, "贷款利率不得为空"}});
}

void DisposableAdvancePaymentModel::pressedInterestRate()
{
    setEditingField(Field::LoanInterestRate);
    alertFirstEmpty({{Field::PreLoanAmount, "原贷款金额不得为空"},
                     {Field::PreLoanYearLimit, "贷款年份不得为空"},
                     {Field::PreLoanMonthLimit, "贷款月份不得为空"}});
}
