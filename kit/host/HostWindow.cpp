/*
 * Shows a kit window in a Qt widget and turns mouse, wheel and key events into its touches and
 * motions. A change in the tree queues a frame; tick() then lays out, places the native line edit
 * and the page widgets, and asks Qt to repaint the dirty area, which paintEvent draws. Native
 * widgets cover whatever this widget paints, so overlays stacked over them draw the views that
 * belong above. The stacking is page, its overlay, next page, its overlay, then the line edit and
 * its overlay.
 */
#include "kit/host/HostWindow.h"

#include "kit/host/ChromiumEngine.h"
#include "kit/host/NativeTextInput.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/host/WheelFinger.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayerRenderer.h"
#include "kit/ui/TextField.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace kit::host {

// Paints the views that lie above the native text field, over it.
class HostWindow::Overlay : public QWidget {
public:
    Overlay(HostWindow* host) : QWidget(host), host_(host)
    {
        // Clicks fall through to the widgets beneath, and only what paintEvent draws hides them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // The layer of the covered view, set anew by each frame; null paints nothing.
    const kit::ui::Layer* above = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!above)
            return;
        QPainter p(this);
        // Layers are drawn in window coordinates. With the overlay at y 100, a layer at y 120 has
        // to land at y 20 of this widget.
        p.translate(-pos());
        kit::ui::RenderOptions o;
        o.onlyAbove = above;
        kit::ui::LayerRenderer::renderContents(p, host_->window().layer(), o);
    }

private:
    HostWindow* host_;
};

HostWindow::HostWindow(kit::ui::Window& window, QWidget* parent) : QWidget(parent), window_(window)
{
    QtTextMetrics::install();
    const QSizeF s = window.bounds().size();
    setFixedSize(s.toSize());
    // Promises Qt that paintEvent covers every pixel, which its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    input_ = std::make_unique<NativeTextInput>(this, window);
    // Made after the line edit, so it starts out above it.
    overlay_ = new Overlay(this);
    overlay_->setGeometry(rect());
    overlay_->raise();
    wheel_ = std::make_unique<WheelFinger>(window, [this] { tick(); });
    window_.setNeedsDisplayInRect(window_.bounds());
    window_.setDisplayHandler([this] { scheduleFrame(); });
    // The pages' widgets (and Chromium's children in them) take the mouse
    // before this widget sees it.
    qApp->installEventFilter(this);
}

// The window is only referenced and may live on, so the handler that captures this must go. It
// goes before input_ is destroyed, because letting go of the text field changes the tree again.
HostWindow::~HostWindow()
{
    qApp->removeEventFilter(this);
    window_.setDisplayHandler(nullptr);
    // The page widgets belong to their engines, not to this window.
    for (Island& i : islands_) {
        // Qt deletes a widget's remaining children with it, so pages on show are taken out first.
        // The pointer is null if the engine's widget is already gone.
        if (i.widget) {
            i.widget->hide();
            i.widget->setParent(nullptr);
        }
    }
}

namespace {

struct WebIsland {
    kit::ui::WebView* view;
    QWidget* widget;
    QRectF rect;     // the view's rectangle in the window
    QRectF visible;  // the part its superviews and the window let show
};

// Lists web views parents first and siblings in subview order, so a later entry lies above an
// earlier one. The clip is passed by value: what one branch narrows does not affect its siblings.
void collectWebIslands(kit::ui::View& v, const kit::ui::Window& window, QRectF clip, std::vector<WebIsland>& out)
{
    // A hidden or fully transparent view hides its whole subtree, pages included.
    if (v.isHidden() || v.alpha() <= 0)
        return;
    const QRectF inWindow = v.convertRectTo(v.bounds(), &window).translated(-window.bounds().topLeft());
    if (auto* web = dynamic_cast<kit::ui::WebView*>(&v)) {
        if (auto* engine = dynamic_cast<ChromiumEngine*>(web->engine()); engine && engine->widget())
            out.push_back({web, engine->widget(), inWindow, inWindow & clip});
    }
    // Narrowed after the view itself is recorded: a view's own clipping limits its subviews, not
    // itself.
    if (v.clipsToBounds())
        clip &= inWindow;
    // By index: subviews() copies the list, and this runs every frame.
    for (std::size_t i = 0; i < v.subviewCount(); ++i)
        collectWebIslands(*v.subviewAt(i), window, clip, out);
}

// Whether the last children of `parent` are `top` in this order.
// QWidget::raise() repaints the widget even when it is on top already, and
// every frame asks for the same order, so only a change raises.
bool endsWith(const QWidget& parent, std::initializer_list<const QObject*> top)
{
    // Qt keeps child widgets in stacking order with the topmost last. For children page, edit,
    // overlay and the wanted top edit, overlay this is true; the size test keeps the iterator from
    // starting before the list.
    const QObjectList& children = parent.children();
    if (children.size() < static_cast<qsizetype>(top.size()))
        return false;
    return std::equal(top.begin(), top.end(), children.end() - static_cast<qsizetype>(top.size()));
}

}  // namespace

std::vector<QWidget*> HostWindow::webIslands() const
{
    std::vector<QWidget*> out;
    // isVisible() is also false while this window itself is not shown, so the list is then empty.
    for (const Island& i : islands_)
        if (i.widget && i.widget->isVisible())
            out.push_back(i.widget);
    return out;
}

// Builds the new island list from the tree, moving over what can be kept from the old one, then
// clears up what is left in the old list.
void HostWindow::syncWebViews(const QRect& dirty)
{
    std::vector<WebIsland> found;
    collectWebIslands(window_, window_, QRectF(rect()), found);
    std::vector<Island> next;
    for (const WebIsland& f : found) {
        // Rounded outward to whole pixels. The visible part is rounded too and then held inside
        // the page's rectangle.
        const QRect r = f.rect.toAlignedRect();
        const QRect shown = f.visible.toAlignedRect() & r;
        if (shown.isEmpty())
            continue;
        Island island{f.widget, nullptr};
        // Keep the overlay this page had last frame, if any.
        for (Island& old : islands_) {
            if (old.widget == f.widget && old.overlay) {
                // Taking the overlay leaves null in the old entry, so the clean-up below deletes
                // only overlays that found no page.
                island.overlay = std::exchange(old.overlay, nullptr);
                break;
            }
        }
        if (!island.overlay)
            island.overlay = new Overlay(this);
        // setParent() hides a widget, so the show() further down is needed after it. Parent and
        // geometry are set only on a change, which spares the page a new layout each frame.
        if (f.widget->parentWidget() != this)
            f.widget->setParent(this);
        if (f.widget->geometry() != r)
            f.widget->setGeometry(r);
        // The widget keeps its full size and is masked, so clipping does not reflow the page. A
        // page at y 500, 200 high and visible down to 600, gets a mask from 0 to 100 in its own
        // coordinates.
        if (shown == r)
            f.widget->clearMask();
        else
            f.widget->setMask(QRegion(shown.translated(-r.topLeft())));
        f.widget->show();
        // Raised in list order, each page directly followed by its overlay, so a later page also
        // covers the overlay of an earlier one.
        f.widget->raise();
        island.overlay->above = &f.view->layer();
        island.overlay->setGeometry(shown);
        island.overlay->show();
        island.overlay->raise();
        // The dirty area is in window coordinates and the overlay starts at the visible part's
        // corner, hence the shift.
        if (dirty.intersects(shown))
            island.overlay->update(dirty.translated(-shown.topLeft()));
        next.push_back(island);
    }
    // Pages no longer shown (removed, hidden, clipped away) leave the window.
    for (Island& old : islands_) {
        if (old.overlay)
            delete old.overlay;
        bool kept = false;
        // Compared by widget, so a page that only moved or changed its clip is not hidden.
        for (const Island& n : next)
            kept = kept || n.widget == old.widget;
        if (old.widget && !kept)
            old.widget->hide();
    }
    islands_ = std::move(next);
}

void HostWindow::scheduleFrame()
{
    if (framePending_)
        return;
    framePending_ = true;
    // Queued, so the changes made in this turn of the loop share the frame;
    // dropped with the widget if it goes first.
    QMetaObject::invokeMethod(this, [this] { tick(); }, Qt::QueuedConnection);
}

void HostWindow::tick()
{
    // Layout and the field's place may change the tree again: those changes
    // join this frame's dirty area.
    window_.layoutIfNeededTree();
    kit::ui::TextField* f = input_->sync();
    // Cleared only after layout and sync, so in a queued frame their changes do not queue another.
    // It comes before the dirty area is taken: a change made from here on gets its own frame.
    framePending_ = false;
    const QRectF dirty = window_.takeDirtyRect();
    const QRect area = dirty.isEmpty() ? QRect() : dirty.translated(-window_.bounds().topLeft()).toAlignedRect();
    syncWebViews(area);
    // The field's line edit and its overlay stay above the pages.
    QLineEdit* edit = input_->lineEdit();
    // Checked after syncWebViews, which raises pages to the top and so can bury the line edit and
    // its overlay.
    const bool ordered = edit ? endsWith(*this, {edit, overlay_}) : endsWith(*this, {overlay_});
    if (edit && !ordered)
        edit->raise();
    overlay_->above = f ? &f->layer() : nullptr;
    overlay_->setVisible(f != nullptr);
    if (!ordered)
        overlay_->raise();
    // Native widgets are placed even when nothing is dirty; only the repaint is skipped.
    if (area.isEmpty())
        return;
    update(area);
    // This overlay fills the window from its corner, so the area needs no shift.
    overlay_->update(area);
}

QImage HostWindow::grabWindow()
{
    // Brings layout, pages and line edit up to date first, as grab() draws the children where they
    // stand.
    tick();
    return grab().toImage();
}

void HostWindow::paintEvent(QPaintEvent*)
{
    // Qt also paints outside a frame, for example when the widget is exposed, so layout is settled
    // here too.
    window_.layoutIfNeededTree();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing);
    kit::ui::LayerRenderer::renderContents(p, window_.layer());
}

// Returning false lets the event go on to its widget, and returning true takes it from the page.
// Only the press is hit-tested; overPage_ then carries the choice through the moves and the
// release, even where the finger leaves the view it began on.
bool HostWindow::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target == this || !isAncestorOf(target))
        return false;
    const Island* page = nullptr;
    for (const Island& i : islands_)
        if (i.widget && (i.widget == target || i.widget->isAncestorOf(target)))
            page = &i;
    if (!page)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    const QPointF at = mapFromGlobal(me->globalPosition());
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Other buttons stay with the page, since the window's finger is the left one.
        if (me->button() != Qt::LeftButton)
            return false;
        const kit::ui::View* web = page->overlay && page->overlay->above ? page->overlay->above->view() : nullptr;
        const kit::ui::View* hit = window_.hitTest(at);
        // True when the topmost view at this point is neither the web view nor inside it.
        overPage_ = web && hit && hit != web && !hit->isDescendantOf(web);
        if (!overPage_)
            return false;
    }
    if (!overPage_)
        return false;
    // Rebuilt with the position in this widget's coordinates. A double click becomes a second
    // press, as touches know only began, moved and ended.
    QMouseEvent mine(type == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : type, at, me->globalPosition(),
                     me->button(), me->buttons(), me->modifiers());
    if (type == QEvent::MouseMove)
        mouseMoveEvent(&mine);
    else if (type == QEvent::MouseButtonRelease) {
        overPage_ = false;
        mouseReleaseEvent(&mine);
    } else
        mousePressEvent(&mine);
    return true;
}

void HostWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The wheel's drag is ended before the mouse finger goes down, and wheelEvent ignores steps
    // while it is down, so the two do not overlap.
    wheel_->lift();
    pressed_ = true;
    window_.sendTouch(1, kit::ui::TouchPhase::Began, e->position());
    // Runs the frame at once instead of waiting for the queued one, so the response to the touch
    // shows without delay.
    tick();
}

void HostWindow::mouseMoveEvent(QMouseEvent* e)
{
    // A move or release counts only after a press that began here; the same touch number 1 joins
    // the three phases.
    if (!pressed_)
        return;
    window_.sendTouch(1, kit::ui::TouchPhase::Moved, e->position());
    tick();
}

void HostWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    window_.sendTouch(1, kit::ui::TouchPhase::Ended, e->position());
    tick();
}

void HostWindow::wheelEvent(QWheelEvent* e)
{
    if (pressed_)
        return;
    wheel_->wheel(*e);
}

void HostWindow::keyPressEvent(QKeyEvent* e)
{
    // Ctrl+Shift+S shakes the phone.
    if (e->key() == Qt::Key_S && (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier)) {
        window_.sendMotion(kit::ui::MotionType::Shake, kit::ui::MotionPhase::Began);
        window_.sendMotion(kit::ui::MotionType::Shake, kit::ui::MotionPhase::Ended);
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace kit::host
