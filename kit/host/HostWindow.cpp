#include "kit/host/HostWindow.h"

#include "kit/host/NativeTextInput.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/host/WheelFinger.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayerRenderer.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace kit::host {

// Paints the views that lie above the native text field, over it.
class HostWindow::Overlay : public QWidget {
public:
    Overlay(HostWindow* host) : QWidget(host), host_(host)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    const kit::ui::Layer* above = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!above)
            return;
        QPainter p(this);
        kit::ui::RenderOptions o;
        o.onlyAbove = above;
        kit::ui::LayerRenderer::renderContents(p, host_->window().layer(), o);
    }

private:
    HostWindow* host_;
};

HostWindow::HostWindow(kit::ui::Window& window, QWidget* parent) : QWidget(parent), window_(window)
{
    QtTextMetrics::install();
    const QSizeF s = window.bounds().size();
    setFixedSize(s.toSize());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    input_ = std::make_unique<NativeTextInput>(this, window);
    overlay_ = new Overlay(this);
    overlay_->setGeometry(rect());
    overlay_->raise();
    wheel_ = std::make_unique<WheelFinger>(window, [this] { tick(); });
    window_.setNeedsDisplayInRect(window_.bounds());
    window_.setDisplayHandler([this] { scheduleFrame(); });
}

HostWindow::~HostWindow() { window_.setDisplayHandler(nullptr); }

void HostWindow::scheduleFrame()
{
    if (framePending_)
        return;
    framePending_ = true;
    // Queued, so the changes made in this turn of the loop share the frame;
    // dropped with the widget if it goes first.
    QMetaObject::invokeMethod(this, [this] { tick(); }, Qt::QueuedConnection);
}

void HostWindow::tick()
{
    // Layout and the field's place may change the tree again: those changes
    // join this frame's dirty area.
    window_.layoutIfNeededTree();
    kit::ui::TextField* f = input_->sync();
    overlay_->above = f ? &f->layer() : nullptr;
    overlay_->setVisible(f != nullptr);
    overlay_->raise();
    framePending_ = false;
    const QRectF dirty = window_.takeDirtyRect();
    if (dirty.isEmpty())
        return;
    const QRect area = dirty.translated(-window_.bounds().topLeft()).toAlignedRect();
    update(area);
    overlay_->update(area);
}

QImage HostWindow::grabWindow()
{
    tick();
    return grab().toImage();
}

void HostWindow::paintEvent(QPaintEvent*)
{
    window_.layoutIfNeededTree();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing);
    kit::ui::LayerRenderer::renderContents(p, window_.layer());
}

void HostWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    wheel_->lift();
    pressed_ = true;
    window_.sendTouch(1, kit::ui::TouchPhase::Began, e->position());
    tick();
}

void HostWindow::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_)
        return;
    window_.sendTouch(1, kit::ui::TouchPhase::Moved, e->position());
    tick();
}

void HostWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    window_.sendTouch(1, kit::ui::TouchPhase::Ended, e->position());
    tick();
}

void HostWindow::wheelEvent(QWheelEvent* e)
{
    if (pressed_)
        return;
    wheel_->wheel(*e);
}

void HostWindow::keyPressEvent(QKeyEvent* e)
{
    // Ctrl+Shift+S shakes the phone.
    if (e->key() == Qt::Key_S && (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier)) {
        window_.sendMotion(kit::ui::MotionType::Shake, kit::ui::MotionPhase::Began);
        window_.sendMotion(kit::ui::MotionType::Shake, kit::ui::MotionPhase::Ended);
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace kit::host
