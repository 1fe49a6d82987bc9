/*
 * Keeps one picker sheet for a search screen and places it in the root view when asked. Until
 * placed, the sheet is owned by parked_; afterwards the view tree owns it and placed_ only watches
 * it.
 */
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchFilterSheet.h"

#include "QMXLibrary/View/WaittingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"

QMXSearchFilterSheet::QMXSearchFilterSheet() = default;

QMXSearchFilterSheet::~QMXSearchFilterSheet()
{
    if (QMXPickerSelectedView* placed = placed_.get())
        if (placed->superview())
            placed->removeFromSuperview();
}

QMXPickerSelectedView* QMXSearchFilterSheet::sheet() const
{
    return parked_ ? parked_.get() : placed_.get();
}

QMXPickerSelectedView* QMXSearchFilterSheet::ensure()
{
    // Builds a sheet on first use, or again if the tree has destroyed the last one.
    if (!parked_ && !placed_.get()) {
        parked_ = std::make_unique<QMXPickerSelectedView>();
        placed_ = parked_->weakSheet();
    }
    // Without a root view the sheet stays parked, and the next call tries again.
    if (parked_)
        if (kit::ui::View* root = WaittingView::rootView())
            root->addSubview(std::move(parked_));
    return sheet();
}

void QMXSearchFilterSheet::closeOnOutsideTouch(const kit::ui::View& from, const QPointF& point,
                                               const kit::ui::View& header,
                                               std::initializer_list<const kit::ui::View*> buttons)
{
    QMXPickerSelectedView* shown = placed_.get();
    if (!shown || parked_ || !shown->isShow())
        return;
    if (shown->bounds().contains(from.convertPointTo(point, shown)))
        return;
    // Button frames are in header coordinates, so the point is converted first. A touch on a
    // listed button leaves the sheet open.
    const QPointF inHeader = from.convertPointTo(point, &header);
    for (const kit::ui::View* b : buttons)
        if (b && b->frame().contains(inHeader))
            return;
    shown->dissmiss();
}
