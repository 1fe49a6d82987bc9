/*
 * Lends the window's focused text field a real QLineEdit, so typing, selection and the cursor are
 * Qt's while the text stays the field's. The host calls sync() each frame to follow the focus and
 * copy the field's look; what the user types goes back through onEdited() as a single replacement.
 * The field is held weakly because it can die while being edited. Code that writes to the line
 * edit sets updating_, so its own changes are not taken for typing.
 */
#include "kit/host/NativeTextInput.h"

#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <QLineEdit>

namespace kit::host {

NativeTextInput::NativeTextInput(QWidget* host, kit::ui::Window& window) : window_(window)
{
    edit_ = new QLineEdit(host);
    edit_->setFrame(false);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Lets the field's own background, painted by the host, show through.
    edit_->setStyleSheet(QStringLiteral("background: transparent;"));
    edit_->hide();
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this](const QString& t) { onEdited(t); });
    QObject::connect(edit_, &QLineEdit::returnPressed, edit_, [this] {
        if (kit::ui::TextField* f = field())
            f->pressReturn();
    });
}

NativeTextInput::~NativeTextInput()
{
    // Touches edit_, which the host widget owns, so this object must be destroyed before the host
    // deletes its children.
    detach();
}

// The cast holds because attach() stores nothing but text fields. Null when none is attached or
// the field has died.
kit::ui::TextField* NativeTextInput::field() const { return static_cast<kit::ui::TextField*>(field_.get()); }

void NativeTextInput::attach(kit::ui::TextField* f)
{
    field_ = f->weak();
    // The line edit shows the text now; drawn by the field as well it would appear twice.
    f->setDrawsText(false);
    updating_ = true;
    edit_->setText(f->text());
    updating_ = false;
    edit_->show();
    edit_->setFocus();
}

void NativeTextInput::detach()
{
    if (kit::ui::TextField* f = field())
        f->setDrawsText(true);
    field_ = {};
    if (edit_) {
        edit_->hide();
        edit_->clearFocus();
        // No copy of what was typed (a password) stays behind; setText also
        // drops the undo history.
        updating_ = true;
        edit_->setText(QString());
        updating_ = false;
    }
}

kit::ui::TextField* NativeTextInput::sync()
{
    auto* wanted = dynamic_cast<kit::ui::TextField*>(window_.firstResponder());
    // Being first responder is not enough: a field that is not editing is treated as none.
    if (wanted && !wanted->isEditing())
        wanted = nullptr;
    if (wanted != field()) {
        detach();
        if (wanted)
            attach(wanted);
    }
    kit::ui::TextField* f = field();
    if (!f)
        return nullptr;
    // Follow the field: place, font, colour, echo mode, text.
    const QRectF r = f->convertRectTo(f->bounds(), nullptr);
    edit_->setGeometry(r.toAlignedRect());
    edit_->setFont(f->font());
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, f->textColor());
    edit_->setPalette(pal);
    edit_->setEchoMode(f->isSecureTextEntry() ? QLineEdit::Password : QLineEdit::Normal);
    edit_->setPlaceholderText(f->placeholder());
    edit_->setAlignment(f->textAlignment() == kit::ui::TextAlignment::Center ? Qt::AlignCenter
                        : f->textAlignment() == kit::ui::TextAlignment::Right ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                               : (Qt::AlignLeft | Qt::AlignVCenter));
    // setText() moves the cursor to the end and drops the undo history, so it is called only when
    // the texts differ.
    if (!updating_ && edit_->text() != f->text()) {
        updating_ = true;
        edit_->setText(f->text());
        updating_ = false;
    }
    return f;
}

// For "hello" turned into "help" the prefix is 3 ("hel") and the suffix 0, so the field is asked
// to replace 2 characters at 3 with "p".
void NativeTextInput::onEdited(const QString& now)
{
    kit::ui::TextField* f = field();
    if (!f || updating_)
        return;
    // The one edit that turns the field's text into the line edit's:
    // common prefix and suffix kept, the middle replaced.
    const QString before = f->text();
    int prefix = 0;
    const int maxPrefix = static_cast<int>(std::min(before.size(), now.size()));
    while (prefix < maxPrefix && before[prefix] == now[prefix])
        ++prefix;
    int suffix = 0;
    // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix is 2 and no suffix
    // is left to count, giving an insertion of "a" at 2; without the bound the length would be 2 -
    // 2 - 2 = -2.
    while (suffix < maxPrefix - prefix && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const kit::ui::TextRange range{prefix, static_cast<int>(before.size()) - prefix - suffix};
    const QString replacement = now.mid(prefix, now.size() - prefix - suffix);
    // The edit runs the field's handlers, which may delete the field, so it is checked before f is
    // used again.
    auto alive = f->weak();
    f->edit(range, replacement);
    if (!alive)
        return;
    if (edit_->text() != f->text()) {
        // Refused or rewritten by the filter: show what the field holds.
        updating_ = true;
        // Read before setText() moves it, then held within the new text, which may be shorter.
        const int cursor = edit_->cursorPosition();
        edit_->setText(f->text());
        edit_->setCursorPosition(std::min(cursor, static_cast<int>(f->text().size())));
        updating_ = false;
    }
}

}  // namespace kit::host
