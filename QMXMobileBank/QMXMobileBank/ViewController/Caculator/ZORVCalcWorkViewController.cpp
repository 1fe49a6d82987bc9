#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVCalcWorkViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVInputView.h"
#include "kit/ui/TextField.h"

#include <algorithm>

using namespace kit::ui;

namespace {

constexpr double kInputTop = 65;

}  // namespace

ZORVCalcWorkViewController::ZORVCalcWorkViewController() = default;

ZORVCalcWorkViewController::~ZORVCalcWorkViewController() = default;

double ZORVCalcWorkViewController::inputHeight()
{
    const float h = CalculatorUtil::getDeviceHight();
    if (h == 1136)
        return 262;
    if (h == 1334 || h == 2208)
        return 310;
    return 177;
}

void ZORVCalcWorkViewController::setCalculateCategory(int category)
{
    calculateCategory_ = category;
    if (!aInputView_ || aInputView_->calculateCategory() == category)
        return;
    allTextFields_.clear();
    focus_.clear();
    aInputView_->setCalculateCategory(category);
    allview(*aInputView_, 0);
}

void ZORVCalcWorkViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    View* root = view();
    const double w = root->bounds().width();
    const double h = inputHeight();
    // The container's height is fixed by the screen class; the keypad takes
    // the rest below it.
    const double keysTop = kInputTop + h;
    auto keys = std::make_unique<KeyBoardView>(QRectF(0, keysTop, w, std::max(0.0, root->bounds().height() - keysTop)));
    keys->setAutoresizingMask(FlexibleWidth);
    keyView_ = root->add(std::move(keys));
    auto input = std::make_unique<ZORVInputView>(QRectF(0, kInputTop, w, h), calculateCategory_, this);
    input->setFrame(QRectF(0, kInputTop, w, h));
    input->setClipsToBounds(true);
    input->setBackgroundColor(QColor(243, 243, 243));
    input->setAutoresizingMask(FlexibleWidth);
    aInputView_ = root->add(std::move(input));
    allview(*aInputView_, 0);
}

void ZORVCalcWorkViewController::allview(View& parent, int indent)
{
    for (View* sub : parent.subviews()) {
        if (auto* field = dynamic_cast<TextField*>(sub)) {
            allTextFields_.push_back(field);
            focus_.push_back(field->addTarget(ControlEvent::EditingDidBegin,
                                              [this](Control& c) { fieldDidBeginEditing(static_cast<TextField&>(c)); }));
            if (field->isFirstResponder())
                fieldDidBeginEditing(*field);
        }
        allview(*sub, indent + 1);
    }
}

void ZORVCalcWorkViewController::fieldDidBeginEditing(TextField& field)
{
    if (!keyView_ || keyView_->isHidden())
        return;
    keyView_->setTfTarget(&field);
    field.setDelegate(keyView_);
}
