#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One month of a loan repayment schedule. The schedule writes the month
// number and the first four slots; the other four are kept for the layout.
struct tagForm {
    int32_t month = 0;
    double payment = 0;    // slot 1
    double interest = 0;   // slot 2
    double principal = 0;  // slot 3
    double remaining = 0;  // slot 4: principal still owed after the month
    double slot5 = 0;
    double slot6 = 0;
    double slot7 = 0;
    double slot8 = 0;
};

// The calculators' formulas and number/date text helpers. No state: every
// operation works on its arguments only (the schedule writes the table the
// caller owns).
class CalculatorUtil {
public:
    // The largest schedule the calculators keep (100 years fit comfortably).
    static constexpr int kScheduleCapacity = 12288;

    // Simple interest by days. False (and an alert, outputs untouched) when
    // the pick-up day is before the deposit day or a date is missing.
    static bool calculateResult(int noticeDays, const QDateTime& depositeDate, const QDateTime& pickUpDate,
                                double depositeMoney, double ratePerYear, double& interestTax,
                                double& principalAndInterest);
    // Whole days elapsed from deposit to pick-up on the local calendar
    // (negative when the pick-up is earlier); a day changing length for
    // daylight saving still counts as one day.
    static long long totalDay(const QDateTime& depositeDate, const QDateTime& pickUpDate);
    // Order of the end day against the start day ("yyyy-MM-dd" texts):
    // -1 earlier, 0 same day, 1 later; 0 when a text is not a date.
    static int isStartDateGreaterThanEndDate(const QString& startDate, const QString& endDate);

    // Loan schedule: means 0 equal instalments, 1 equal principal. The
    // table gets one row per month; totals are written as the rules say.
    static void TotalPayment(double amount, double loanInterestRate, int loanTimeLimit, int reimbursementMeans,
                             std::vector<tagForm>& form, double& totalReimbursementAmount, double& totalPayInterest);
    static int GetTerm(double years);

    // Two decimals, the third one deciding (cut, not rounded, below it).
    static QString result(double value);
    // Two decimals as a number, rounding half up on the third decimal.
    static double roundTheNumber(double value);
    // Thousands separators in the integer digits.
    static QString addPoint(const QString& text);
    // At most four decimals.
    static QString limitInput(const QString& text);

    // "yyyyMMdd" of the day `days` after the date's day.
    static QString getSeveralDaysLater(int days, const QDateTime& fromDate);
    // "yyyyMMdd" -> "yyyy-MM-dd"; any other text unchanged.
    static QString dateFormateTransfer(const QString& text);
    static std::optional<QDateTime> getNSDateByString(const QString& text, const QString& formate);
    static QString getDateStringByFormateString(const QString& formate, const QDateTime& date);

    // Pixel height of the screen (the larger side), as the work screen sizes itself by it.
    static float getDeviceHight();
};
