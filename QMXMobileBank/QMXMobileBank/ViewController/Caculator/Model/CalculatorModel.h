#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

// What every calculator model shares: its fields as display texts (Field is
// an enum ending in Count, with None for "no field"), the field being
// edited, and the keypad's notification. A screen writes a field's text
// after each key and calls keyBoardDidChanged() when the keypad says so.
template <class Field>
class CalculatorModel {
public:
    virtual ~CalculatorModel() = default;
    virtual void keyBoardDidChanged() = 0;

    const QString& text(Field f) const { return texts_.at(index(f)); }
    void setText(Field f, const QString& t) { texts_.at(index(f)) = t; }
    Field editingField() const { return editing_; }
    void setEditingField(Field f) { editing_ = f; }

    // The screen takes its calendar off when the model asks (term choices
    // and field actions of the deposit calculators).
    std::function<void()> closeCalendar;

protected:
    void requestCloseCalendar()
    {
        if (closeCalendar)
            closeCalendar();
    }

    // A field action asks for the other fields first: the message of the
    // first empty one is shown. True when one was.
    bool alertFirstEmpty(std::initializer_list<std::pair<Field, const char*>> checks)
    {
        for (const auto& [field, message] : checks) {
            if (text(field).isEmpty()) {
                CalculatorAlert::show(QString::fromUtf8(message));
                return true;
            }
        }
        return false;
    }

    // Rates and shares are percentages typed on the keypad. `value` is the
    // field read as the model reads it (some in float). At 100 or more the
    // alert is shown and the field keeps its first two characters: false,
    // the model stops there. Below, over-long decimals are cut: true.
    bool keepPercentBelowHundred(Field f, double value, const QString& alert, int belowTen, int aboveTen,
                                 int digits)
    {
        const QString t = text(f);
        if (value >= 100) {
            CalculatorAlert::show(alert);
            setText(f, CalculatorText::firstChars(t, 2));
            return false;
        }
        setText(f, CalculatorText::cutWhenLong(t, belowTen, aboveTen, digits));
        return true;
    }

    // The deposits' check after a keystroke: an amount below the minimum
    // clears the result, and the year rate must stay below 100%. False: the
    // model stops there.
    bool amountAndYearRateAccepted(Field amount, Field result, Field yearRate, double minimumAmount)
    {
        if (CalculatorText::number(text(amount)) < minimumAmount)
            setText(result, QStringLiteral("0.00"));
        return keepPercentBelowHundred(yearRate, CalculatorText::number(text(yearRate)),
                                       QStringLiteral("年利率不得大于100%"), 6, 6, 4);
    }

private:
    static std::size_t index(Field f) { return static_cast<std::size_t>(f); }

    std::array<QString, static_cast<std::size_t>(Field::Count)> texts_;
    Field editing_ = Field::None;
};
