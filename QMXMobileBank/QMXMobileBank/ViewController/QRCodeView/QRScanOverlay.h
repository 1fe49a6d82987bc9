#pragma once

#include "kit/core/RunLoop.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"

#include <QString>

#include <functional>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class View;
}  // namespace kit::ui

// The scanners' overlay: the frame picture, the moving scan line, the hint and
// the torch and album buttons, with one row of numbers per scanner, and the
// line's sweep between its two turns while the camera looks.
class QRScanOverlay {
public:
    enum class Row { CaptureScan, PayScan, ReceiptScan, CaptureReceipt };

    // One scanner's numbers for one screen class (y values inside the overlay).
    struct Metrics {
        double height;
        double lineStart;
        double firstSweep;
        double topTurn;
        double bottomTurn;
    };
    static Metrics metrics(Row row, bool fourInch);

    static constexpr double kLineX = 50;
    static constexpr double kLineWidth = 220;
    static constexpr double kLineHeight = 2;
    static constexpr double kStartDelay = 0.5;

    // lineStatusBarStyle: the status bar's style when the sweep starts (0 default, 1 light).
    QRScanOverlay(Row row, int lineStatusBarStyle);
    ~QRScanOverlay();
    QRScanOverlay(const QRScanOverlay&) = delete;
    QRScanOverlay& operator=(const QRScanOverlay&) = delete;

    // initReaderView: builds the overlay at (0, barHeight) across `parent`
    // and adds it there; the buttons call the given actions.
    kit::ui::View* initReaderView(kit::ui::View& parent, double barHeight, std::function<void()> flash,
                                  std::function<void()> album);

    // Will appear: when the sweep is stopped it is marked running and starts
    // kStartDelay later. Will disappear: the line stops at the end of its move.
    void startAnimating();
    void stopAnimating() { animateContinue_ = true; }
    bool animateContinue() const { return animateContinue_; }

    void animateTheImage();
    void flyToTopAnimate();
    void flyToBottomAnimate();

    const Metrics& lineMetrics() const { return metrics_; }
    kit::ui::View* overlayView() const { return overlay_.get(); }
    kit::ui::ImageView* animatImageView() const { return animatImageView_.get(); }
    kit::ui::Button* flashButton() const { return flashButton_.get(); }
    kit::ui::Button* albumButton() const { return albumButton_.get(); }

private:
    void moveLine(double y, double duration, void (QRScanOverlay::*next)());

    Metrics metrics_;
    int lineStatusBarStyle_;
    bool animateContinue_ = true;
    // A new sweep replaces a stopping one: the old one's ends are ignored.
    unsigned sweep_ = 0;
    kit::core::RunLoop::TaskId pendingStart_ = 0;
    kit::core::WeakPtr<kit::ui::View> overlay_;
    kit::core::WeakPtr<kit::ui::ImageView> animatImageView_;
    kit::core::WeakPtr<kit::ui::Button> flashButton_;
    kit::core::WeakPtr<kit::ui::Button> albumButton_;
    std::vector<kit::core::Subscription> taps_;
    kit::core::WeakPtrFactory<QRScanOverlay> weakFactory_{this};
};
