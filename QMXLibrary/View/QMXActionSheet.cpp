/*
 * Slides a sheet up from the bottom of the key window over a darkening veil, and back down again.
 * The static show() hands veil and sheet to the window, which owns them from then on, and
 * present() runs the slide. A tap on the veil posts dismissModalView(), whose animation ends by
 * removing both. Callbacks that may outlive either view hold it weakly.
 */
#include "QMXLibrary/View/QMXActionSheet.h"

#include "kit/core/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

QMXActionSheet::QMXActionSheet(std::unique_ptr<View> content)
{
    setBackgroundColor(Qt::transparent);
    if (content)
        addView(std::move(content));
}

QMXActionSheet::~QMXActionSheet() = default;

void QMXActionSheet::addView(std::unique_ptr<View> view)
{
    // Read before the move empties the pointer. The sheet takes over the content's frame, whose
    // height present() later slides by.
    setFrame(view->frame());
    addSubview(std::move(view));
    setBackgroundColor(Qt::transparent);
}

// The returned pointer does not own the sheet and dangles once the sheet is dismissed. Without a
// key window the result is null and the sheet passed in is destroyed.
QMXActionSheet* QMXActionSheet::show(std::unique_ptr<QMXActionSheet> sheet)
{
    Window* window = Application::shared().keyWindow();
    if (!sheet || !window)
        return nullptr;
    QMXActionSheet* shown = sheet.get();
    shown->visible_ = true;
    auto veil = std::make_unique<View>(window->bounds());
    veil->setBackgroundColor(QColor::fromRgbF(0.16, 0.17, 0.21, 0.6));
    kit::core::WeakPtr<View> veilWeak = veil->weak();
    veil->addGestureRecognizer(std::make_unique<TapGestureRecognizer>([weak = shown->weakSheet(), veilWeak](GestureRecognizer&) {
        // The veil owns the recogniser and leaves with the sheet: step out
        // of its dispatch first.
        kit::core::RunLoop::main().post([weak, veilWeak] {
            if (auto* s = weak.get())
                s->dismissModalView();
            else if (View* orphan = veilWeak.get(); orphan && orphan->superview())
                orphan->removeFromSuperview();  // its sheet was taken away: the veil goes too
        });
    }));
    shown->veil_ = window->addSubview(std::move(veil))->weak();
    // Added after the veil, so the sheet lies above it.
    window->addSubview(std::move(sheet));
    shown->present(*window);
    return shown;
}

void QMXActionSheet::show()
{
    visible_ = true;
}

void QMXActionSheet::present(View& window)
{
    const double H = window.bounds().height();
    const double W = window.bounds().width();
    const double h = frame().height();
    // Starts just below the window: with H 800 and h 300, y runs from 800 to 500.
    setFrame(QRectF(0, H, W, h));
    layer().setShadowColor(Qt::black);
    // A negative height casts the shadow upward, onto the veil.
    layer().setShadowOffset(QSizeF(0, -2));
    layer().setShadowRadius(5);
    layer().setShadowOpacity(0.8);
    View::animate(kSlideSeconds, [this, H, W, h] { setFrame(QRectF(0, H - h, W, h)); });
}

void QMXActionSheet::dismissModalView()
{
    visible_ = false;
    // leaving_ keeps a second tap during the slide from starting another one.
    if (leaving_ || !superview())
        return;
    leaving_ = true;
    const double veilHeight = veil_ ? veil_->bounds().height() : superview()->bounds().height();
    const QRectF out(0, veilHeight, frame().width(), frame().height());
    View::animate(kSlideSeconds, [this, out] { setFrame(out); },
                  [weak = weakSheet()](bool) {
                      auto* self = weak.get();
                      if (!self)
                          return;
                      // The veil goes first, since veil_ is a member of the sheet and cannot be
                      // read once the sheet is destroyed.
                      if (View* veil = self->veil_.get(); veil && veil->superview())
                          veil->removeFromSuperview();
                      if (self->superview())
                          self->removeFromSuperview();  // destroys the sheet
                  });
}
