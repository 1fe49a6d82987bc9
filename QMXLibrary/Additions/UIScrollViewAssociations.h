#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

#include <QPointF>

#include <functional>

namespace kit::ui {
class ScrollView;
}

// The values the pull and sticky views attach to a scroll view, kept in a
// hidden child of it: they live exactly as long as the scroll view.
class UIScrollViewAssociations : public kit::ui::View {
public:
    UIScrollViewAssociations();
    QString className() const override { return QStringLiteral("UIScrollViewAssociations"); }
    // The scroll view's values, attached on first use.
    static UIScrollViewAssociations& of(kit::ui::ScrollView& scrollView);
    // nullptr while nothing is attached.
    static UIScrollViewAssociations* find(const kit::ui::ScrollView& scrollView);

    bool noMore = false;
    bool isRefresh = false;
    bool isLoadMore = false;
    unsigned long pageNumber = 0;
    // Not owned.
    kit::core::WeakPtr<kit::ui::View> headerViscidityView;
    kit::core::WeakPtr<kit::ui::View> footerViscidityView;
    // Stands for the scroll view delegate's scrollViewBeginContentOffset:.
    std::function<QPointF()> beginContentOffset;
};
