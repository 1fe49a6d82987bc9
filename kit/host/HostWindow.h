#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace kit::ui {
class Window;
}

namespace kit::host {

class NativeTextInput;

// A QWidget of the window's logical size (1 point = 1 device-independent
// pixel) that paints the view tree, turns the left mouse button into one
// finger, and keeps a native QLineEdit over the focused text field with the
// views above it painted over the widget. Repaints when the tree changes or
// animations run (checked every 16 ms).
class HostWindow : public QWidget {
public:
    explicit HostWindow(kit::ui::Window& window, QWidget* parent = nullptr);
    ~HostWindow() override;

    kit::ui::Window& window() const { return window_; }
    NativeTextInput* textInput() const { return input_.get(); }
    // Lays out, syncs the native islands and repaints when needed.
    void tick();
    // The whole window with the native widgets as shown.
    QImage grabWindow();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Overlay;
    kit::ui::Window& window_;
    std::unique_ptr<NativeTextInput> input_;
    Overlay* overlay_ = nullptr;
    QTimer timer_;
    std::uint64_t painted_ = 0;
    bool pressed_ = false;
};

}  // namespace kit::host
