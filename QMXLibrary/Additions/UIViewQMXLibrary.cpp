/*
 * Reads and changes single parts of a view's frame, and walks the view tree to find positions,
 * collect views or print them. The frame setters go through setFrame() or setCenter() on the view,
 * so a change takes effect at once. The tree functions follow superview() upwards or subviews()
 * downwards, and the pointers they return are not owned by the caller.
 */
#include "QMXLibrary/Additions/UIViewQMXLibrary.h"

#include "kit/core/Numbers.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

using kit::ui::View;

namespace {

// Edits a copy of the frame and writes it back in one setFrame() call.
template <typename Change>
void changeFrame(View& v, Change change)
{
    QRectF f = v.frame();
    change(f);
    v.setFrame(f);
}

}  // namespace

double UIViewQMXLibrary::left(const View& v) { return v.frame().x(); }
double UIViewQMXLibrary::top(const View& v) { return v.frame().y(); }
double UIViewQMXLibrary::right(const View& v) { return v.frame().x() + v.frame().width(); }
double UIViewQMXLibrary::bottom(const View& v) { return v.frame().y() + v.frame().height(); }
double UIViewQMXLibrary::width(const View& v) { return v.frame().width(); }
double UIViewQMXLibrary::height(const View& v) { return v.frame().height(); }
double UIViewQMXLibrary::centerX(const View& v) { return v.center().x(); }
double UIViewQMXLibrary::centerY(const View& v) { return v.center().y(); }
QPointF UIViewQMXLibrary::origin(const View& v) { return v.frame().topLeft(); }
QSizeF UIViewQMXLibrary::size(const View& v) { return v.frame().size(); }

void UIViewQMXLibrary::setLeft(View& v, double x)
{
    // moveLeft() shifts the whole rectangle, whereas QRectF::setLeft() would keep the right edge
    // and change the width.
    changeFrame(v, [x](QRectF& f) { f.moveLeft(x); });
}

void UIViewQMXLibrary::setTop(View& v, double y)
{
    changeFrame(v, [y](QRectF& f) { f.moveTop(y); });
}

// Moves the view without resizing it: with width 40, a right edge of 100 puts the left at 60. Set
// the width first, since setWidth() keeps the left edge and so moves the right one.
void UIViewQMXLibrary::setRight(View& v, double r) { setLeft(v, r - v.frame().width()); }

void UIViewQMXLibrary::setBottom(View& v, double b) { setTop(v, b - v.frame().height()); }

void UIViewQMXLibrary::setWidth(View& v, double w)
{
    changeFrame(v, [w](QRectF& f) { f.setWidth(w); });
}

void UIViewQMXLibrary::setHeight(View& v, double h)
{
    changeFrame(v, [h](QRectF& f) { f.setHeight(h); });
}

void UIViewQMXLibrary::setCenterX(View& v, double x) { v.setCenter(QPointF(x, v.center().y())); }
void UIViewQMXLibrary::setCenterY(View& v, double y) { v.setCenter(QPointF(v.center().x(), y)); }

void UIViewQMXLibrary::setOrigin(View& v, const QPointF& p) { v.setFrame(QRectF(p, v.frame().size())); }

void UIViewQMXLibrary::setSize(View& v, const QSizeF& s) { v.setFrame(QRectF(v.frame().topLeft(), s)); }

// Adds up the left edges from the view to its topmost ancestor, less the offset of scroll views on
// the way. A button at 10 in a scroll view at 20 that is scrolled by 50 gives 10 + 20 - 50 = -20.
// Null gives 0.
double UIViewQMXLibrary::screenX(const View* v)
{
    double x = 0;
    for (const View* p = v; p; p = p->superview()) {
        x += left(*p);
        if (auto* s = dynamic_cast<const kit::ui::ScrollView*>(p))
            x -= s->contentOffset().x();
    }
    return x;
}

double UIViewQMXLibrary::screenY(const View* v)
{
    double y = 0;
    for (const View* p = v; p; p = p->superview()) {
        y += top(*p);
        if (auto* s = dynamic_cast<const kit::ui::ScrollView*>(p))
            y -= s->contentOffset().y();
    }
    return y;
}

void UIViewQMXLibrary::removeAllSubviews(View& v)
{
    // The count is read afresh on each pass because every removal shortens the list; taking the
    // last child keeps the index valid.
    while (v.subviewCount() > 0)
        v.subviewAt(v.subviewCount() - 1)->removeFromSuperview();
}

// Lists the direct children first, then the descendants of each child in turn. With A holding A1
// and B holding B1, the result is A, B, A1, B1. The view itself is not included.
std::vector<View*> UIViewQMXLibrary::allSubviews(const View* v)
{
    std::vector<View*> out;
    if (!v)
        return out;
    out = v->subviews();
    for (View* s : v->subviews()) {
        const auto below = allSubviews(s);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// The path runs from the outermost view down to `v`, for example window, table, cell. It stops at
// the window, or at the topmost ancestor when the view is in no window.
std::vector<View*> UIViewQMXLibrary::viewPath(View& v)
{
    std::vector<View*> path{&v};
    if (&v == v.window())
        return path;
    for (View* p = v.superview(); p; p = p->superview()) {
        // Inserting at the front turns the upward walk into an outermost-first order.
        path.insert(path.begin(), p);
        if (p == v.window())
            break;
    }
    return path;
}

QString UIViewQMXLibrary::displayViews(View* v)
{
    QString out;
    if (!v)
        return out;
    // The dump starts at the window, so it shows the whole tree around the view, not just what is
    // below it. Outside a window it starts at the topmost ancestor.
    const View* top = v->window();
    if (!top) {
        top = v;
        while (top->superview())
            top = top->superview();
    }
    dumpView(top, 0, out);
    return out;
}

// Writes one line per view, parents before children, with two dashes per level: a child of the
// root gives "--[ 1] " and its class name.
void UIViewQMXLibrary::dumpView(const View* v, long indent, QString& into)
{
    for (long i = 0; i < indent; ++i)
        into += QStringLiteral("--");
    into += kit::core::Numbers::format("[%2d] ", static_cast<int>(indent));
    into += v ? v->className() : QStringLiteral("(null)");
    into += QLatin1Char('\n');
    // A null view gets its "(null)" line, but has no children to visit.
    if (!v)
        return;
    for (View* s : v->subviews())
        dumpView(s, indent + 1, into);
}
