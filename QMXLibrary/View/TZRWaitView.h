#pragma once

#include "kit/ui/View.h"

namespace kit::ui {
class ActivityIndicatorView;
class Label;
}

// The small spinner badge over a view (a list's table while its first page
// loads). It covers the whole view and swallows its touches.
class TZRWaitView : public kit::ui::View {
public:
    static constexpr double kBadgeWidth = 100;
    static constexpr double kBadgeHeight = 30;

    explicit TZRWaitView(const QRectF& frame = QRectF());
    ~TZRWaitView() override;
    QString className() const override { return QStringLiteral("TZRWaitView"); }

    void showWait(bool show);

    kit::ui::View* contentView() const { return contentView_; }
    kit::ui::ActivityIndicatorView* active() const { return active_; }
    kit::ui::Label* label() const { return label_; }

    // The key it is attached to its view under (empty: not attached).
    const QString& associationKey() const { return associationKey_; }
    void setAssociationKey(const QString& key) { associationKey_ = key; }

    void layoutSubviews() override;
    void touchesBegan(const kit::ui::Touches&) override {}
    void touchesMoved(const kit::ui::Touches&) override {}
    void touchesEnded(const kit::ui::Touches&) override {}

private:
    kit::ui::View* contentView_ = nullptr;
    kit::ui::ActivityIndicatorView* active_ = nullptr;
    kit::ui::Label* label_ = nullptr;
    QString associationKey_;
};
