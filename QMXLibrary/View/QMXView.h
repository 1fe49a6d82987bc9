#pragma once

#include "kit/ui/View.h"

#include <QVariant>

// The library's base view: a free slot for its owner, a content inset that
// bars, sheets and tabs lay themselves out by, and a designated view.
class QMXView : public kit::ui::View {
public:
    explicit QMXView(const QRectF& frame = QRectF());
    QString className() const override { return QStringLiteral("QMXView"); }

    const QVariant& userinfo() const { return userinfo_; }
    void setUserinfo(const QVariant& v) { userinfo_ = v; }
    kit::ui::EdgeInsets inset() const { return inset_; }
    void setInset(const kit::ui::EdgeInsets& i);
    // Not owned: a view that dies reads back as nullptr.
    kit::ui::View* receiver() const { return receiver_.get(); }
    void setReceiver(kit::ui::View* v) { receiver_ = v ? v->weak() : kit::core::WeakPtr<kit::ui::View>(); }

    // Black, 1 point; a colour, 1 point; a colour and a width.
    void borderShow();
    void borderShow(const QColor& colour);
    void borderShow(const QColor& colour, double width);

private:
    QVariant userinfo_;
    kit::ui::EdgeInsets inset_;
    kit::core::WeakPtr<kit::ui::View> receiver_;
};
