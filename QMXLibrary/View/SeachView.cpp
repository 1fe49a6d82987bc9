/*
 * Builds a search bar in code and passes its return key on: the field calls textFieldShouldReturn,
 * which calls the weakly held delegate if it still lives.
 */
#include "QMXLibrary/View/SeachView.h"

#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

using namespace kit::ui;

SeachView::SeachView(const QRectF& frame) : View(frame)
{
    // The layout the interface file gives: the scenery button at the left,
    // the field filling the rest.
    setBackgroundColor(QColor(0xee, 0xee, 0xee));
    auto button = std::make_unique<Button>(QRectF(8, 7, 60, 30));
    button->setTitleColor(QColor(0x33, 0x33, 0x33));
    seachScenery_ = add(std::move(button));
    // At the default width of 320 the field is 236 wide and ends at 312, 8 short of the edge.
    auto field = std::make_unique<TextField>(QRectF(76, 7, frame.width() - 84, 30));
    field->setBackgroundColor(Qt::white);
    field->layer().setCornerRadius(4);
    field->setAutoresizingMask(FlexibleWidth);
    seachInputText_ = add(std::move(field));
    // Uses seachInputText_, so it has to come after the field is added.
    awakeFromNib();
}

SeachView::~SeachView() = default;

void SeachView::awakeFromNib()
{
    seachInputText_->setDelegate(this);
}

bool SeachView::textFieldShouldReturn(TextField&)
{
    if (seach* d = delegate_.get())
        d->seachSencery();
    return true;
}
