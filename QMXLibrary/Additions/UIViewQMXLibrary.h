#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace kit::ui {
class View;
}

// Frame and hierarchy functions on any view (values of the view's frame in
// its superview).
class UIViewQMXLibrary {
public:
    using View = kit::ui::View;

    static double left(const View& v);
    static void setLeft(View& v, double x);
    static double top(const View& v);
    static void setTop(View& v, double y);
    static double right(const View& v);
    static void setRight(View& v, double r);
    static double bottom(const View& v);
    static void setBottom(View& v, double b);
    static double width(const View& v);
    static void setWidth(View& v, double w);
    static double height(const View& v);
    static void setHeight(View& v, double h);
    static double centerX(const View& v);
    static void setCenterX(View& v, double x);
    static double centerY(const View& v);
    static void setCenterY(View& v, double y);
    static QPointF origin(const View& v);
    static void setOrigin(View& v, const QPointF& p);
    static QSizeF size(const View& v);
    static void setSize(View& v, const QSizeF& s);

    // Sum of the lefts (tops) up the tree, less each scroll view's offset;
    // 0 for no view.
    static double screenX(const View* v);
    static double screenY(const View* v);

    // Removes the last subview until none is left (they are destroyed).
    static void removeAllSubviews(View& v);
    // Direct subviews first, then each one's descendants in order.
    static std::vector<View*> allSubviews(const View* v);
    // From the window (or, outside a window, the topmost ancestor) down to v.
    static std::vector<View*> viewPath(View& v);
    // The hierarchy of v's window (outside a window: of its topmost ancestor).
    static QString displayViews(View* v);
    static void dumpView(const View* v, long indent, QString& into);
};
