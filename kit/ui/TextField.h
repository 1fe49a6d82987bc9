#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/Control.h"
#include "kit/ui/TextFieldDelegate.h"

#include <QFont>

namespace kit::ui {

// A one-line text entry. Every user edit (typing, deleting, pasting; from
// tests or the host's native field) goes through edit(range, replacement):
// the delegate may refuse it (and may rewrite the text itself).
class TextField : public Control {
public:
    explicit TextField(const QRectF& frame = QRectF());
    ~TextField() override;
    QString className() const override { return QStringLiteral("UITextField"); }

    QString text() const { return text_; }
    // Programmatic: no filter, no events.
    void setText(const QString& t);
    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& p);
    QColor placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const QColor& c);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s);
    QFont font() const { return font_; }
    void setFont(const QFont& f);
    QColor textColor() const { return color_; }
    void setTextColor(const QColor& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    int keyboardType() const { return keyboardType_; }
    void setKeyboardType(int k) { keyboardType_ = k; }
    int returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(int k) { returnKeyType_ = k; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange r);
    // What is drawn: bullets for secure entry.
    QString displayText() const;

    // Not owned; none (or a dead one): everything allowed, nothing told.
    void setDelegate(TextFieldDelegate* d) { delegate_ = d ? d->delegateWeakPtr() : nullptr; }
    TextFieldDelegate* delegate() const { return delegate_.get(); }

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // Ends editing without asking the delegate.
    void forceResignFirstResponder() override;
    bool isFirstResponder() const override { return editing_; }

    // User edits; answers whether the edit was applied as asked.
    bool edit(TextRange range, const QString& replacement);
    bool insertText(const QString& s) { return edit(selection_, s); }
    bool deleteBackward();
    // The return key: asks the delegate, sends EditingDidEndOnExit when allowed.
    bool pressReturn();

    void touchesEnded(const Touches& t) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;
    // The host hides the drawn text while its native field sits on top.
    void setDrawsText(bool d);

private:
    core::WeakPtr<TextFieldDelegate> delegate_;
    QString text_;
    QString placeholder_;
    QFont font_;
    QColor color_{Qt::black};
    QColor placeholderColor_{199, 199, 205};
    TextAlignment alignment_ = TextAlignment::Left;
    TextRange selection_;
    int keyboardType_ = 0;
    int returnKeyType_ = 0;
    bool secure_ = false;
    bool editing_ = false;
    bool clearsOnBegin_ = false;
    bool drawsText_ = true;
    bool forcing_ = false;
};

}  // namespace kit::ui
