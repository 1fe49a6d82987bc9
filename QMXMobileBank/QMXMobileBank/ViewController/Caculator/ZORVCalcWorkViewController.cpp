/*
 * Builds a screen with a calculator container above a keypad and keeps the two connected. The
 * keypad is created first because the container looks for it while being constructed. The text
 * fields under the container are then collected, and each one that begins editing becomes the
 * keypad's target. A notification lays a currency table over the screen; picking a row posts that
 * row and closes the table. The field list holds plain pointers into the container's views, so it
 * must be rebuilt whenever the calculator changes.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVCalcWorkViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/ForeignExchangeView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVInputView.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <algorithm>

using namespace kit::ui;

namespace {

constexpr double kInputTop = 65;

}  // namespace

ZORVCalcWorkViewController::ZORVCalcWorkViewController() = default;

ZORVCalcWorkViewController::~ZORVCalcWorkViewController() = default;

// The exact comparison of floats works because these whole numbers are represented exactly. Any
// height not listed gets 177.
double ZORVCalcWorkViewController::inputHeight()
{
    const float h = CalculatorUtil::getDeviceHight();
    if (h == 1136)
        return 262;
    if (h == 1334 || h == 2208)
        return 310;
    return 177;
}

// Before viewDidLoad the category is only stored, and the container is built from it later.
// Setting the category already shown changes nothing, so typed values survive.
void ZORVCalcWorkViewController::setCalculateCategory(int category)
{
    calculateCategory_ = category;
    if (!aInputView_ || aInputView_->calculateCategory() == category)
        return;
    // Cleared before the container drops its old calculator, because these pointers lead to that
    // calculator's fields.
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
    // keyView_ must be set before the container is made, whose constructor makes the calculator
    // the keypad's delegate. On a root 568 high with an input height of 262, the keypad starts at
    // 327 and is 241 high; the max stops the height from going negative.
    auto keys = std::make_unique<KeyBoardView>(QRectF(0, keysTop, w, std::max(0.0, root->bounds().height() - keysTop)));
    keys->setAutoresizingMask(FlexibleWidth);
    keyView_ = root->add(std::move(keys));
    auto input = std::make_unique<ZORVInputView>(QRectF(0, kInputTop, w, h), calculateCategory_, this);
    // Set a second time because the container's constructor resizes it to its calculator's own
    // height. Clipping then hides whatever reaches below h.
    input->setFrame(QRectF(0, kInputTop, w, h));
    input->setClipsToBounds(true);
    input->setBackgroundColor(QColor(243, 243, 243));
    input->setAutoresizingMask(FlexibleWidth);
    aInputView_ = root->add(std::move(input));
    allview(*aInputView_, 0);
    tableRequests_ = kit::core::NotificationCenter::defaultCenter().observe(
        QMXNotificationInitTableView, nullptr, [this](const kit::core::Notification&) { initTableView(); });
}

void ZORVCalcWorkViewController::initTableView()
{
    // A request made while the table is open is ignored, so there is one table and one dimming at
    // a time.
    if (foreignTableView_)
        return;
    View* root = view();
    const double w = root->bounds().width();
    const double h = root->bounds().height();
    auto dim = std::make_unique<Button>(QRectF(0, 64, w, h));
    dim->setBackgroundColor(QColor(0, 0, 0, 128));
    // Added before the table, so the table lies above it and only taps beside the table reach the
    // dimming.
    bgView_ = root->add(std::move(dim));
    bgTarget_ = bgView_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { hiddenTableView(); });
    auto table = std::make_unique<TableView>(QRectF(20, 80, w - 40, 300));
    table->layer().setShadowColor(Qt::black);
    table->layer().setShadowOffset(QSizeF(1, 1));
    table->layer().setShadowOpacity(0.5);
    foreignTableView_ = root->add(std::move(table));
    foreignTableView_->setDataSource(this);
    foreignTableView_->setTableDelegate(this);
    // The rows are read from dataForeign_, which has to be filled before the table is requested:
    // setDataForeign does not reload an open table.
    foreignTableView_->reloadData();
}

void ZORVCalcWorkViewController::hiddenTableView()
{
    // Taken off now, freed after the touch that closed them has returned.
    auto table = foreignTableView_ ? std::shared_ptr<View>(foreignTableView_->removeFromSuperview()) : nullptr;
    auto dim = bgView_ ? std::shared_ptr<View>(bgView_->removeFromSuperview()) : nullptr;
    // Clearing both pointers lets initTableView build a new table next time and makes a repeated
    // call here harmless.
    foreignTableView_ = nullptr;
    bgView_ = nullptr;
    bgTarget_ = {};
    kit::core::RunLoop::main().post([table, dim] {});
}

int ZORVCalcWorkViewController::numberOfRows(TableView&, int)
{
    return static_cast<int>(dataForeign_.size());
}

std::unique_ptr<TableViewCell> ZORVCalcWorkViewController::cellForRow(TableView&, IndexPath ip)
{
    auto cell = std::make_unique<TableViewCell>();
    // value() yields an empty variant for a row out of range, so the cell then has empty text.
    cell->textLabel()->setText(dataForeign_.value(ip.row).toMap().value(QStringLiteral("desc1")).toString());
    return cell;
}

void ZORVCalcWorkViewController::didSelectRow(TableView&, IndexPath ip)
{
    // The subscript below needs a valid index, unlike value() in cellForRow.
    if (ip.row < 0 || ip.row >= dataForeign_.size())
        return;
    // Observers receive the row's whole entry under "row", not its index, before the table is
    // taken down.
    kit::core::NotificationCenter::defaultCenter().post(QMXNotificationSeclectdForeign, this,
                                                        QVariantMap{{QStringLiteral("row"), dataForeign_[ip.row]}});
    hiddenTableView();
}

// Walks the view tree depth first and appends to the lists, so callers clear them before
// collecting anew. The indent only counts the depth.
void ZORVCalcWorkViewController::allview(View& parent, int indent)
{
    for (View* sub : parent.subviews()) {
        if (auto* field = dynamic_cast<TextField*>(sub)) {
            allTextFields_.push_back(field);
            focus_.push_back(field->addTarget(ControlEvent::EditingDidBegin,
                                              [this](Control& c) { fieldDidBeginEditing(static_cast<TextField&>(c)); }));
            // This field began editing before it was being followed, so the keypad is connected to
            // it now.
            if (field->isFirstResponder())
                fieldDidBeginEditing(*field);
        }
        allview(*sub, indent + 1);
    }
}

void ZORVCalcWorkViewController::fieldDidBeginEditing(TextField& field)
{
    // With no keypad, or a hidden one, the field keeps the delegate it has.
    if (!keyView_ || keyView_->isHidden())
        return;
    // The link goes both ways: the keypad learns which field to write into, and the field reports
    // to the keypad.
    keyView_->setTfTarget(&field);
    field.setDelegate(keyView_);
}
