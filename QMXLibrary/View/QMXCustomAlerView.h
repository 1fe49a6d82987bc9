#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

namespace kit::ui {
class Label;
}

// A toast: a label that fades out over its duration and then leaves its
// parent (and is destroyed). The fade starts at creation, so the view goes
// into its parent at once.
class QMXCustomAlerView : public kit::ui::View {
public:
    struct Look {
        QColor titleColor = Qt::white;
        double labelFont = 14;
        QColor labelBgColor = QColor(0, 0, 0, 180);
        double animateWithDuration = 2;
        bool layerMasksToBounds = true;
        double layerCornerRadius = 6;
        double layerBorderWidth = 0;
        QColor layerBorderColor = Qt::transparent;
    };

    // A plain view without the label.
    explicit QMXCustomAlerView(const QRectF& frame);
    // initWithFrameTooQucikly:andWithTitle:...: the label with `title` fills
    // the view, and the fade begins.
    QMXCustomAlerView(const QRectF& frame, const QString& title, const Look& look);
    ~QMXCustomAlerView() override;
    QString className() const override { return QStringLiteral("QMXCustomAlerView"); }

    kit::ui::Label* showLabel() const { return showLabel_; }

private:
    kit::ui::Label* showLabel_ = nullptr;
    kit::core::WeakPtrFactory<QMXCustomAlerView> weakFactory_{this};
};
