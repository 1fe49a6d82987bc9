#pragma once

#include "QMXMobileBank/QMXMobileBank/View/BuyFinancialProductsDelegate.h"
#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <vector>

// A fish that flaps its tail (the "Fish0" to "Fish13" frames, 0.8 s a cycle)
// and, once swimming, drifts right a point every 0.1 s, coming back in from
// the left past x 300. A tap on it goes to the delegate.
class FishImageView : public kit::ui::ImageView {
public:
    static constexpr int kFrameCount = 14;
    static constexpr double kFrameCycle = 0.8;
    static constexpr double kSwimInterval = 0.1;
    static constexpr double kRightEdge = 300;
    static constexpr double kReentryX = -110;

    explicit FishImageView(const QRectF& frame);
    ~FishImageView() override;

    BuyFinancialProductsDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(BuyFinancialProductsDelegate* d);

    void tapOn();
    void swimming();
    // Ends the swimming (the frames go on until stopAnimating).
    void stopSwimming() { swimTimer_.reset(); }
    void fly();
    const std::vector<kit::ui::Image>& imageMarray() const { return imageMarray_; }
    kit::core::Timer* SwimTimer() const { return swimTimer_.get(); }

private:
    std::unique_ptr<kit::core::Timer> swimTimer_;
    std::vector<kit::ui::Image> imageMarray_;
    kit::core::WeakPtr<BuyFinancialProductsDelegate> delegate_;
    kit::core::WeakPtrFactory<FishImageView> weakFactory_{this};
};
