/*
 * Swaps one child's view at a time into a content view above a bar, and passes the container's
 * appearance steps on to that child. The setup hook makes the bar before the view exists;
 * viewDidLoad lays out bar and content and gives the bar to the view tree. A position reported by
 * the bar goes through setSelectedIndex like any other selection. The first viewWillAppear selects
 * index 0, so children and bar items must be in place by then.
 */
#include "QMXLibrary/ViewController/QMXTabBarViewController.h"

#include "QMXLibrary/Object/QMXTabBarItem.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/ui/View.h"

#include <QtGlobal>

using namespace kit::ui;

namespace {

// Zero counts as not set: a height of 0 becomes 49, while 60 stays 60.
double orDefault(double h)
{
    return h == 0 ? QMXTabBarViewController::kDefaultBarHeight : h;
}

}  // namespace

QMXTabBarViewController::QMXTabBarViewController() = default;

QMXTabBarViewController::QMXTabBarViewController(std::vector<std::unique_ptr<ViewController>> children)
    : children_(std::move(children))
{
}

QMXTabBarViewController::~QMXTabBarViewController() = default;

void QMXTabBarViewController::runSetup()
{
    if (setupDone_)
        return;
    // Marked before the hook runs, so a nested call returns at once. The hook is virtual and could
    // not reach a derived override from the constructor, hence this separate step.
    setupDone_ = true;
    setup();
    isDefalut_ = true;
}

void QMXTabBarViewController::setup()
{
    autoSelect_ = true;
    tabBarHeight_ = kDefaultBarHeight;
    bottomHeight_ = kDefaultBarHeight;
    selectedIndex_ = kNoSelection;
    initTabBar();
}

void QMXTabBarViewController::initTabBar()
{
    auto bar = std::make_unique<QMXTabBar>();
    bar->setDelegate(this);
    setTabBar(std::move(bar));
}

void QMXTabBarViewController::setTabBar(std::unique_ptr<QMXTabBar> bar)
{
    if (QMXTabBar* old = tabBar(); old && old->superview())
        old->removeFromSuperview();
    // The weak pointer is taken before the move empties `bar`. The assignment after it also
    // destroys an old bar that was never added to a view.
    tabBar_ = bar ? bar->weak() : kit::core::WeakPtr<View>();
    ownedBar_ = std::move(bar);
}

void QMXTabBarViewController::setDelegate(QMXTabBarControllerDelegate* d)
{
    delegate_ = d ? d->tabBarControllerDelegateWeakPtr() : kit::core::WeakPtr<QMXTabBarControllerDelegate>();
}

std::vector<ViewController*> QMXTabBarViewController::viewControllers() const
{
    std::vector<ViewController*> out;
    out.reserve(children_.size());
    for (const auto& c : children_)
        out.push_back(c.get());
    return out;
}

void QMXTabBarViewController::setViewControllers(std::vector<std::unique_ptr<ViewController>> children)
{
    // The shown view leaves the tree before the assignment destroys its controller.
    if (ViewController* shown = selectedViewController())
        shown->removeViewFromHierarchy();
    children_ = std::move(children);
    // Without this reset, selecting the same index among the new children would count as no
    // change.
    selectedIndex_ = kNoSelection;
}

ViewController* QMXTabBarViewController::selectedViewController() const
{
    // kNoSelection is the largest size_t, so it fails the range test and gives nullptr.
    return selectedIndex_ < children_.size() ? children_[selectedIndex_].get() : nullptr;
}

// Without constraints: the bar pinned to the bottom at its height, the
// content above it, both following the container's size.
void QMXTabBarViewController::viewDidLoad()
{
    if (!setupDone_)
        qFatal("QMXTabBarViewController: a container made without create skipped its setup");
    ViewController::viewDidLoad();
    View* root = view();
    const QRectF b = root->bounds();
    QMXTabBar* bar = tabBar();
    const bool barShown = bar && !bar->isHidden();
    if (barShown) {
        tabBarHeight_ = orDefault(tabBarHeight_);
        bar->setFrame(QRectF(0, b.height() - tabBarHeight_, b.width(), tabBarHeight_));
        bar->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    }
    auto content = std::make_unique<View>();
    // With a root 568 high and both heights 49, the bar starts at 519 and the content ends there.
    // A hidden bar leaves the content all 568.
    const double bottom = barShown ? orDefault(bottomHeight_) : 0;
    if (barShown)
        bottomHeight_ = bottom;
    content->setFrame(QRectF(0, 0, b.width(), b.height() - bottom));
    content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    contentView_ = root->addSubview(std::move(content))->weak();
    if (barShown) {
        // Added after the content so that the bar lies on top where they overlap, as when
        // bottomHeight_ is smaller than tabBarHeight_.
        if (ownedBar_)
            root->addSubview(std::move(ownedBar_));
        else
            root->bringSubviewToFront(bar);
    }
}

void QMXTabBarViewController::placeChild(ViewController& child)
{
    View* content = contentView_.get();
    if (!content)
        return;
    child.view()->setFrame(QRectF(0, 0, content->bounds().width(), content->bounds().height()));
    child.placeViewIn(*content);
}

void QMXTabBarViewController::setSelectedIndex(std::size_t index)
{
    if (index == selectedIndex_)
        return;
    QMXTabBar* bar = tabBar();
    if (index >= children_.size() || !bar || index >= bar->items().size())
        return;
    // Called for its effect: it loads the view, so that contentView_ exists before a child is
    // placed.
    view();
    const bool shown = isVisible();
    ViewController* old = selectedViewController();
    // Changed after `old` is read and before the appearance calls, so a child asking for the
    // selection in them gets the new one.
    selectedIndex_ = index;
    if (old && shown)
        old->beginAppearanceTransition(false, false);
    if (View* content = contentView_.get()) {
        for (View* v : content->subviews()) {
            if (old && v == old->view())
                old->removeViewFromHierarchy();
            else
                v->removeFromSuperview();
        }
    }
    // The old child finishes disappearing before the new one starts to appear, and each view
    // changes between the begin and end of its own transition.
    if (old && shown)
        old->endAppearanceTransition();
    ViewController& now = *children_[index];
    if (shown)
        now.beginAppearanceTransition(true, false);
    placeChild(now);
    if (shown)
        now.endAppearanceTransition();
    // Should the bar report this selection back, the equal-index test at the top ends the round.
    bar->setSelectedItem(bar->items()[index]);
}

void QMXTabBarViewController::qmxTabBar(QMXTabBar&, long index)
{
    // The sign test comes before the cast, which would turn -1 into kNoSelection.
    if (autoSelect_ && index >= 0)
        setSelectedIndex(static_cast<std::size_t>(index));
}

void QMXTabBarViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Tried once: if there are no children or bar items yet, nothing is selected until
    // setSelectedIndex is called.
    if (isDefalut_) {
        setSelectedIndex(0);
        isDefalut_ = false;
    }
    if (ViewController* shown = selectedViewController())
        shown->beginAppearanceTransition(true, animated);
}

void QMXTabBarViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    ViewController* shown = selectedViewController();
    if (!shown)
        return;
    // Closes the transition begun in viewWillAppear; the disappearing pair below works the same
    // way.
    shown->endAppearanceTransition();
    if (!QMXUtil::isIOS_7())
        placeChild(*shown);
}

void QMXTabBarViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (ViewController* shown = selectedViewController())
        shown->beginAppearanceTransition(false, animated);
}

void QMXTabBarViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (ViewController* shown = selectedViewController())
        shown->endAppearanceTransition();
}
