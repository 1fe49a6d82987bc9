/*
 * Places the overlay's picture, line, hint and buttons in a parent view, then moves the line
 * through a chain of animations. A start waits kStartDelay and makes a first move; from there the
 * two turn methods hand over to one another through moveLine's completion until animateContinue_
 * is true. That flag reads backwards: true means the sweep is stopped. The views belong to the
 * view tree and are held here by weak pointers, so initReaderView must run before the sweep
 * starts, or there is no line to move.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRScanOverlay.h"

#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include "QMXLibrary/Common/QMXDevice.h"

using kit::ui::Button;
using kit::ui::Image;
using kit::ui::ImageView;
using kit::ui::Label;
using kit::ui::View;

namespace {

struct RowNumbers {
    QRScanOverlay::Metrics fourInch;
    QRScanOverlay::Metrics other;
};

// height, line start, first sweep to, top turn, bottom turn.
constexpr RowNumbers kRows[] = {
    {{455, 239, 326, 100, 338}, {419, 174, 228, 60, 228}},  // CaptureScan
    {{455, 239, 326, 98, 331}, {370, 174, 228, 60, 228}},   // PayScan
    {{504, 239, 326, 98, 331}, {416, 174, 228, 60, 228}},   // ReceiptScan
    {{504, 239, 326, 98, 338}, {416, 174, 228, 60, 228}},   // CaptureReceipt
};

Label* addWhiteLabel(View& parent, const QRectF& frame, const QString& text, bool centred)
{
    auto label = std::make_unique<Label>(frame);
    label->setText(text);
    label->setTextColor(Qt::white);
    // Small enough that the hint and the button names keep every character.
    label->setFont(kit::ui::systemFont(centred ? 12 : 16));
    label->setBackgroundColor(Qt::transparent);
    if (centred)
        label->setTextAlignment(kit::ui::TextAlignment::Center);
    return parent.add(std::move(label));
}

}  // namespace

QRScanOverlay::Metrics QRScanOverlay::metrics(Row row, bool fourInch)
{
    // The row's enum value is the index, so kRows must keep the order of Row. PayScan is 1: on a
    // four-inch screen it gives height 455 and turns at 98 and 331.
    const RowNumbers& numbers = kRows[static_cast<int>(row)];
    return fourInch ? numbers.fourInch : numbers.other;
}

QRScanOverlay::QRScanOverlay(Row row, int lineStatusBarStyle)
    : metrics_(metrics(row, QMXDevice::screenSize() == 3)), lineStatusBarStyle_(lineStatusBarStyle)
{
}

QRScanOverlay::~QRScanOverlay()
{
    // The id is 0 when no start is waiting.
    kit::core::RunLoop::main().cancel(pendingStart_);
}

View* QRScanOverlay::initReaderView(View& parent, double barHeight, std::function<void()> flash,
                                    std::function<void()> album)
{
    // The same test as in the constructor, so the picture and the button positions match the
    // metrics chosen there.
    const bool fourInch = QMXDevice::screenSize() == 3;
    auto overlay = std::make_unique<View>(QRectF(0, barHeight, parent.bounds().width(), metrics_.height));
    overlay->setBackgroundColor(Qt::transparent);
    auto background = std::make_unique<ImageView>(overlay->bounds());
    background->setImage(Image::named(fourInch ? QStringLiteral("QRScanBG_iphone5.png") : QStringLiteral("QRscanBg.png")));
    overlay->add(std::move(background));
    auto line = std::make_unique<ImageView>(QRectF(kLineX, metrics_.lineStart, kLineWidth, kLineHeight));
    line->setImage(Image::named(QStringLiteral("QRScanLine.png")));
    // The weak pointer is taken before the move below leaves `line` empty; the buttons follow the
    // same order.
    animatImageView_ = line->weak().dynamicCast<ImageView>();
    overlay->add(std::move(line));

    // initFlashBtn
    const double y0 = fourInch ? 347 : 322;
    addWhiteLabel(*overlay, QRectF(74, y0, 210, 24), QStringLiteral("请将二维码放入扫描框"), false);
    // Buttons sit 30 below the hint and their names 88 below it: a y0 of 347 gives 377 and 435.
    auto flashButton = std::make_unique<Button>(QRectF(80, y0 + 30, 52, 54));
    flashButton->setBackgroundImage(Image::named(QStringLiteral("FlashBtnBg.png")));
    // The subscription is kept in taps_, so the tap handlers are tied to this object as well as to
    // the button.
    taps_.push_back(flashButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [flash](kit::ui::Control&) { flash(); }));
    flashButton_ = flashButton->weak().dynamicCast<Button>();
    overlay->add(std::move(flashButton));
    addWhiteLabel(*overlay, QRectF(80, y0 + 88, 52, 20), QStringLiteral("闪光灯"), true);
    auto albumButton = std::make_unique<Button>(QRectF(190, y0 + 30, 52, 54));
    albumButton->setBackgroundImage(Image::named(QStringLiteral("ImgPhoto.png")));
    taps_.push_back(albumButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [album](kit::ui::Control&) { album(); }));
    albumButton_ = albumButton->weak().dynamicCast<Button>();
    overlay->add(std::move(albumButton));
    addWhiteLabel(*overlay, QRectF(190, y0 + 88, 52, 20), QStringLiteral("相册"), true);

    View* placed = parent.add(std::move(overlay));
    overlay_ = placed->weak();
    return placed;
}

void QRScanOverlay::startAnimating()
{
    // A start while the sweep is already running changes nothing, so repeated calls do not add a
    // second chain.
    if (!animateContinue_)
        return;
    animateContinue_ = false;
    auto& loop = kit::core::RunLoop::main();
    // Stopping does not cancel a waiting start. Without this, a stop and a new start within the
    // delay would leave two tasks, each beginning a sweep.
    loop.cancel(pendingStart_);
    pendingStart_ = loop.after(kStartDelay, [weak = weakFactory_.getWeakPtr()] {
        if (QRScanOverlay* self = weak.get()) {
            self->pendingStart_ = 0;
            self->animateTheImage();
        }
    });
}

void QRScanOverlay::animateTheImage()
{
    auto& app = kit::ui::Application::shared();
    if (app.isStatusBarHidden()) {
        app.setStatusBarHidden(false);
        app.setStatusBarStyle(lineStatusBarStyle_);
    }
    // A stop lets the current move finish, so its completion may come after a new start. The new
    // number makes that completion stale; otherwise the old chain would go on beside the new one.
    ++sweep_;
    // For CaptureScan on a four-inch screen the line goes from 239 to 326 in 1 second, then to 100
    // and 338 in turn, 2 seconds each.
    moveLine(metrics_.firstSweep, 1, &QRScanOverlay::flyToTopAnimate);
}

void QRScanOverlay::flyToTopAnimate()
{
    // The stop flag is read between moves, so a stopped line rests where its last move ended.
    if (!animateContinue_)
        moveLine(metrics_.topTurn, 2, &QRScanOverlay::flyToBottomAnimate);
}

void QRScanOverlay::flyToBottomAnimate()
{
    if (!animateContinue_)
        moveLine(metrics_.bottomTurn, 2, &QRScanOverlay::flyToTopAnimate);
}

void QRScanOverlay::moveLine(double y, double duration, void (QRScanOverlay::*next)())
{
    ImageView* line = animatImageView_.get();
    // With the line's view gone the chain ends here, as no completion is registered to continue
    // it.
    if (!line)
        return;
    const unsigned sweep = sweep_;
    kit::ui::Animator::animate(
        duration, 0, kit::ui::AnimationCurve::EaseInOut,
        [line, y] { line->setFrame(QRectF(kLineX, y, kLineWidth, kLineHeight)); },
        [weak = weakFactory_.getWeakPtr(), sweep, next](bool) {
            // The overlay may be destroyed during a move, hence the weak pointer; the sweep number
            // is compared before the next move starts.
            QRScanOverlay* self = weak.get();
            if (self && self->sweep_ == sweep)
                (self->*next)();
        });
}
