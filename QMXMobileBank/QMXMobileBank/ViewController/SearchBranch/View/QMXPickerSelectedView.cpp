/*
 * Shows a picker under a toolbar with a confirm button, sliding in from the bottom of its
 * superview and out again. It keeps no choice itself: the owner sets functions for counts, titles,
 * rows and events, and the picker's questions are passed on to them, with 0 or an empty text where
 * one is not set. The sheet needs a superview before show has an effect, and reload makes the
 * picker ask the functions again.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"

#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"

using kit::ui::View;

QMXPickerSelectedView::QMXPickerSelectedView() : QMXPickerSelectedView(QRectF(0, 0, 320, kHeight)) {}

QMXPickerSelectedView::QMXPickerSelectedView(const QRectF& frame) : View(frame)
{
    setup();
}

QMXPickerSelectedView::~QMXPickerSelectedView()
{
    weakFactory_.invalidateWeakPtrs();
}

void QMXPickerSelectedView::setup()
{
    setBackgroundColor(QColor(128, 128, 128));
    const double width = frame().width();
    auto picker = std::make_unique<kit::ui::PickerView>(QRectF(0, kToolbarHeight, width, kPickerHeight));
    picker->setBackgroundColor(QColor(245, 245, 245));
    pickerView_ = static_cast<kit::ui::PickerView*>(addSubview(std::move(picker)));
    pickerView_->setDataSource(this);
    auto bar = std::make_unique<View>(QRectF(0, 0, width, kToolbarHeight));
    bar->setBackgroundColor(QColor(247, 247, 247));
    toolBar_ = addSubview(std::move(bar));
    // A flexible space, then the done item at the right.
    auto done = std::make_unique<kit::ui::Button>(QRectF(width - 64, 0, 64, kToolbarHeight));
    done->setTitle(QStringLiteral("确定"));
    done->setTitleColor(QColor(0, 122, 255));
    done->titleLabel()->setFont(kit::ui::systemFont(17, true));
    submitButton_ = static_cast<kit::ui::Button*>(toolBar_->addSubview(std::move(done)));
    auto weak = weakFactory_.getWeakPtr();
    submitTap_ = submitButton_->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto* self = weak.get())
            self->submitButtonPressed();
    });
    isShow_ = false;
}

void QMXPickerSelectedView::slideTo(double y, bool showing)
{
    View* root = superview();
    if (!root)
        return;
    const double width = root->bounds().width();
    // The parts take the superview's present width at once, so the slide animates the sheet's
    // position alone. Before showing, the sheet is put just below the bottom edge, where the slide
    // starts.
    kit::ui::Animator::performWithoutAnimation([&] {
        if (showing)
            setFrame(QRectF(0, root->bounds().bottom(), width, kHeight));
        toolBar_->setFrame(QRectF(0, 0, width, kToolbarHeight));
        submitButton_->setFrame(QRectF(width - 64, 0, 64, kToolbarHeight));
        pickerView_->setFrame(QRectF(0, kToolbarHeight, width, kPickerHeight));
    });
    auto& app = kit::ui::Application::shared();
    // Touches are ignored during the slide, so a second tap cannot start another one. The
    // completion has to end this before it checks the weak pointer; otherwise a sheet destroyed
    // during the slide would leave the application without touches.
    app.beginIgnoringInteractionEvents();
    auto weak = weakFactory_.getWeakPtr();
    const QRectF target(frame().x(), y, frame().width(), kHeight);
    kit::ui::Animator::animate(kSlideSeconds, [&] { setFrame(target); }, [weak, showing](bool) {
        kit::ui::Application::shared().endIgnoringInteractionEvents();
        auto* self = weak.get();
        if (!self)
            return;
        // The flag changes when the slide has ended, not when it starts.
        self->isShow_ = showing;
        // Called last because the owner may destroy the sheet in it.
        if (!showing && self->hadDissmiss)
            self->hadDissmiss();
    });
}

void QMXPickerSelectedView::show()
{
    View* root = superview();
    if (!root)
        return;
    root->bringSubviewToFront(this);
    slideTo(root->bounds().bottom() - kHeight, true);
}

void QMXPickerSelectedView::dissmiss()
{
    if (View* root = superview())
        slideTo(root->bounds().bottom(), false);
}

int QMXPickerSelectedView::initialRow(int wheel) const
{
    return selectedRow ? selectedRow(wheel) : 0;
}

void QMXPickerSelectedView::reload()
{
    pickerView_->reloadAllComponents();
    for (int i = 0; i < pickerView_->numberOfComponents(); ++i)
        pickerView_->selectRow(initialRow(i), i, true);
}

void QMXPickerSelectedView::submitButtonPressed()
{
    if (submit)
        submit(*pickerView_);
}

int QMXPickerSelectedView::numberOfComponents(kit::ui::PickerView&)
{
    // A negative count from the owner is treated as 0.
    return component ? std::max(0, component()) : 0;
}

int QMXPickerSelectedView::numberOfRows(kit::ui::PickerView&, int wheel)
{
    return row ? std::max(0, row(wheel)) : 0;
}

QString QMXPickerSelectedView::titleForRow(kit::ui::PickerView&, int r, int wheel)
{
    return title ? title(r, wheel) : QString();
}

void QMXPickerSelectedView::didSelectRow(kit::ui::PickerView& picker, int r, int wheel)
{
    auto weak = weakFactory_.getWeakPtr();
    if (selected)
        selected(r, wheel);
    // The owner's function may have destroyed the sheet and its picker, so the weak pointer is
    // tested before the picker is used. A single wheel has no others to update.
    if (!weak.get() || picker.numberOfComponents() <= 1)
        return;
    // Wheels to the right depend on the changed one and are read again; those to the left keep
    // their rows. The row comes from selectedRow, so the owner must already have updated its state
    // in selected.
    for (int i = wheel + 1; i < picker.numberOfComponents(); ++i) {
        picker.reloadComponent(i);
        picker.selectRow(initialRow(i), i, true);
    }
}
