#pragma once

#include <QWidget>

#include <QPointer>

#include <memory>
#include <vector>

namespace kit::ui {
class Window;
}

namespace kit::host {

class NativeTextInput;
class WheelFinger;

// A QWidget of the window's logical size (1 point = 1 device-independent
// pixel) that paints the view tree, turns the left mouse button into one
// finger (and a run of wheel steps into a drag), and keeps a native QLineEdit over the focused text field with the
// views above it painted over the widget. Sleeps while the tree stands
// still: the window's first change after a frame queues the next frame,
// which lays out, follows the focused field and repaints the dirty area once
// however many changes came before it. Each frame also places the page widget
// of every web view on the Chromium engine over the view's rectangle (clipped
// as its superviews clip, hidden with it) and paints the views above the page
// over it.
class HostWindow : public QWidget {
public:
    explicit HostWindow(kit::ui::Window& window, QWidget* parent = nullptr);
    ~HostWindow() override;

    kit::ui::Window& window() const { return window_; }
    NativeTextInput* textInput() const { return input_.get(); }
    // Runs a frame now: lays out, syncs the native islands and repaints
    // the window's dirty area.
    void tick();
    // The whole window with the native widgets as shown.
    QImage grabWindow();
    // The web views' page widgets shown now, in painting order.
    std::vector<QWidget*> webIslands() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    // The mouse over a page goes to the view the window's hit test finds
    // there: the page's own widget only when that is the page, else (a
    // painted view above it: a keyboard, an alert) the window's finger.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class Overlay;
    struct Island {
        QPointer<QWidget> widget;
        Overlay* overlay = nullptr;
    };
    void syncWebViews(const QRect& dirty);
    std::vector<Island> islands_;
    kit::ui::Window& window_;
    std::unique_ptr<NativeTextInput> input_;
    Overlay* overlay_ = nullptr;
    void scheduleFrame();
    bool framePending_ = false;
    bool pressed_ = false;
    // The finger pressed over a page went to a view above it: its moves
    // and its lift follow it there.
    bool overPage_ = false;
    std::unique_ptr<WheelFinger> wheel_;
};

}  // namespace kit::host
