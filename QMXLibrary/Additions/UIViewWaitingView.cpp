/*
 * Finds, attaches and drops a view's wait badge by searching its subviews for a TZRWaitView with
 * the right key, so no separate table has to be kept in step. showWait works through waitView and
 * setWaitView in both directions.
 */
#include "QMXLibrary/Additions/UIViewWaitingView.h"

#include "QMXLibrary/View/TZRWaitView.h"

#include <memory>

using kit::ui::View;

TZRWaitView* UIViewWaitingView::waitView(const View& view)
{
    for (View* child : view.subviews()) {
        auto* badge = dynamic_cast<TZRWaitView*>(child);
        if (badge && badge->associationKey() == QLatin1String(kWaitViewKey))
            return badge;
    }
    return nullptr;
}

TZRWaitView* UIViewWaitingView::setWaitView(View& view, std::unique_ptr<TZRWaitView> badge)
{
    if (TZRWaitView* old = waitView(view))
        old->removeFromSuperview();
    if (!badge)
        return nullptr;
    badge->setAssociationKey(QString::fromLatin1(kWaitViewKey));
    return view.add(std::move(badge));
}

void UIViewWaitingView::showWait(View& view, bool show)
{
    TZRWaitView* badge = waitView(view);
    if (show) {
        // An attached badge is reused, so repeated shows do not stack badges.
        if (!badge)
            badge = setWaitView(view, std::make_unique<TZRWaitView>(view.bounds()));
        badge->showWait(true);
        return;
    }
    if (!badge)
        return;
    badge->showWait(false);
    setWaitView(view, nullptr);
}
