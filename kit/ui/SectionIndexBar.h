#pragma once

#include "kit/ui/View.h"

#include <QColor>
#include <QStringList>

#include <functional>

namespace kit::ui {

// The column of section titles at a list's right edge: touching or sliding
// over a title reports its index.
class SectionIndexBar : public View {
public:
    static constexpr double kWidth = 20;
    static constexpr double kRowHeight = 14;

    explicit SectionIndexBar(const QRectF& frame = QRectF());
    QString className() const override { return QStringLiteral("UITableViewIndex"); }

    const QStringList& titles() const { return titles_; }
    void setTitles(const QStringList& titles);
    void setTitleColor(const QColor& c);
    void setOnSelect(std::function<void(int index)> fn) { onSelect_ = std::move(fn); }

    // The title under a point of the bar; -1 when there is none.
    int indexAt(const QPointF& p) const;

    void touchesBegan(const Touches& t) override;
    void touchesMoved(const Touches& t) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    double top() const;
    void report(const Touches& t);

    QStringList titles_;
    QColor colour_{0, 122, 255};
    int last_ = -1;
    std::function<void(int)> onSelect_;
};

}  // namespace kit::ui
