#pragma once

#include "kit/core/WeakPtr.h"

#include <QObject>

class QLineEdit;
class QWidget;

namespace kit::ui {
class TextField;
class View;
class Window;
}  // namespace kit::ui

namespace kit::host {

// A QLineEdit laid over the window's focused TextField while it edits. Each
// edit the user makes goes to the field as edit(range, replacement), so the
// field's filter decides; the line edit then shows the field's text.
class NativeTextInput {
public:
    NativeTextInput(QWidget* host, kit::ui::Window& window);
    ~NativeTextInput();
    // Follows the window's first responder; answers the field it covers.
    kit::ui::TextField* sync();
    QLineEdit* lineEdit() const { return edit_; }
    kit::ui::TextField* field() const;

private:
    void onEdited(const QString& now);
    void attach(kit::ui::TextField* f);
    void detach();
    kit::ui::Window& window_;
    QLineEdit* edit_ = nullptr;
    kit::core::WeakPtr<kit::ui::View> field_;
    bool updating_ = false;
};

}  // namespace kit::host
