#pragma once

#include <QString>

// The calculators' alerts: a title, a message and the single button "确定",
// shown through the platform's presenter (never blocking).
class CalculatorAlert {
public:
    static void show(const QString& title, const QString& message);
    // Title "提示", as most calculator alerts are.
    static void show(const QString& message);
};
