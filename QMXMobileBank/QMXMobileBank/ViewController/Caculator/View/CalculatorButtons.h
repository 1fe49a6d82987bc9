#pragma once

#include <QRectF>
#include <QString>

namespace kit::ui {
class Button;
class View;
}  // namespace kit::ui

// The calculators' own controls beside their rows: tabs and option buttons
// (one chosen at a time), choice buttons that show a value picked on a
// sheet, and the captions beside them.
class CalculatorButtons {
public:
    static kit::ui::Button* addTab(kit::ui::View& parent, const QRectF& frame, const QString& title);
    // A chosen tab is red with a white title, the others light with a dark one.
    static void setChosen(kit::ui::Button& tab, bool chosen);
    // Looks like a field; the title is the value.
    static kit::ui::Button* addChoice(kit::ui::View& parent, const QRectF& frame);
    // A caption where a row's title stands.
    static void addTitle(kit::ui::View& parent, double y, const QString& text);
    static void addUnit(kit::ui::View& parent, const QRectF& frame, const QString& text);
};
