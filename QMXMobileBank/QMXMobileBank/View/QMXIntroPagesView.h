#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/ScrollViewDelegate.h"
#include "kit/ui/View.h"

#include <QStringList>

#include <functional>

class CustomButton;

namespace kit::ui {
class PageControl;
class ScrollView;
}

// Full-screen intro pages side by side with a page control; the last page
// carries the glittering start button "立即使用". Its tap tells the owner
// the intro is finished and fades the pages out over 2 s with a ripple,
// then takes them out of the view tree.
class QMXIntroPagesView : public kit::ui::View, public kit::ui::ScrollViewDelegate {
public:
    static constexpr long kTag = 1024;
    static constexpr double kFadeSeconds = 2;  // QMXRippleFade::kSeconds

    QMXIntroPagesView(const QRectF& frame, const QStringList& backgroundImages, double screenHeight);
    ~QMXIntroPagesView() override;
    QString className() const override { return QStringLiteral("QMXIntroPagesView"); }

    void setOnFinish(std::function<void()> f) { onFinish_ = std::move(f); }
    // The skip action: finish, then the fade-out.
    void skip();
    // Fades out over 2 s whatever the duration asked for, then leaves the tree.
    void hideWithFadeOutDuration(double ignored);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    kit::ui::View* page(int index) const;
    CustomButton* startButton() const { return startButton_; }
    kit::ui::ScrollView* scrollView() const { return scroll_; }
    kit::ui::PageControl* pageControl() const { return pageControl_; }

    void scrollViewDidScroll(kit::ui::ScrollView& sv) override;

private:
    std::vector<kit::ui::View*> pages_;
    kit::ui::ScrollView* scroll_ = nullptr;
    kit::ui::PageControl* pageControl_ = nullptr;
    CustomButton* startButton_ = nullptr;
    kit::core::Subscription startTarget_;
    std::function<void()> onFinish_;
    bool hiding_ = false;
    kit::core::WeakPtrFactory<QMXIntroPagesView> weakFactory_{this};
};
