/*
 * Builds the calculators' extra controls as stateless helpers: each creates a control, styles it
 * and hands ownership to the parent view. Buttons come back as borrowed pointers so that the
 * caller can attach actions and change them later, while captions are simply left in place.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorButtons.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

namespace {

const QColor kChosen(214, 33, 39);
const QColor kUnchosen(228, 228, 228);

}  // namespace

Button* CalculatorButtons::addTab(View& parent, const QRectF& frame, const QString& title)
{
    auto b = std::make_unique<Button>(frame);
    b->setTitle(title);
    b->layer().setCornerRadius(4);
    Button* placed = parent.add(std::move(b));
    // Goes through the pointer returned by add, since b is empty after the move. A new tab starts
    // unchosen.
    setChosen(*placed, false);
    return placed;
}

// Colours and the selected flag change together so they cannot disagree. Other tabs are untouched,
// so the caller must unchoose the previous one.
void CalculatorButtons::setChosen(Button& tab, bool chosen)
{
    tab.setBackgroundColor(chosen ? kChosen : kUnchosen);
    tab.setTitleColor(chosen ? QColor(Qt::white) : QColor(Qt::black));
    tab.setSelected(chosen);
}

Button* CalculatorButtons::addChoice(View& parent, const QRectF& frame)
{
    auto b = std::make_unique<Button>(frame);
    b->setBackgroundColor(Qt::white);
    b->setTitleColor(Qt::black);
    b->layer().setBorderColor(QColor(200, 200, 200));
    b->layer().setBorderWidth(1);
    b->layer().setCornerRadius(3);
    return parent.add(std::move(b));
}

void CalculatorButtons::addTitle(View& parent, double y, const QString& text)
{
    // Same left edge, width and height as the row titles in CalculatorFormView, so the caption
    // lines up with them.
    auto label = std::make_unique<Label>(QRectF(12, y, 110, 34));
    label->setText(text);
    label->setFont(systemFont(14));
    parent.add(std::move(label));
}

void CalculatorButtons::addUnit(View& parent, const QRectF& frame, const QString& text)
{
    auto label = std::make_unique<Label>(frame);
    label->setText(text);
    label->setFont(systemFont(14));
    parent.add(std::move(label));
}
