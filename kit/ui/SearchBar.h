#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/SearchBarDelegate.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/View.h"

namespace kit::ui {

class Button;
class TextField;

// A search field with a cancel button at its right, shown on demand. Its
// first subview holds the field and the button. The cancel button has no
// title of its own: the caller gives it one.
class SearchBar : public View, private TextFieldDelegate {
public:
    static constexpr double kHeight = 44;

    explicit SearchBar(const QRectF& frame = QRectF());
    ~SearchBar() override;
    QString className() const override { return QStringLiteral("UISearchBar"); }

    QString text() const;
    // Tells the delegate nothing.
    void setText(const QString& t);
    QString placeholder() const;
    void setPlaceholder(const QString& p);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool s);
    bool showsScopeBar() const { return showsScope_; }
    void setShowsScopeBar(bool s) { showsScope_ = s; }
    int autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(int t) { autocapitalization_ = t; }

    void setDelegate(SearchBarDelegate* d) { delegate_ = d ? d->searchBarDelegateWeakPtr() : nullptr; }
    SearchBarDelegate* delegate() const { return delegate_.get(); }

    TextField* textField() const { return field_; }
    Button* cancelButton() const { return cancel_; }
    bool isEditing() const;

    QSizeF sizeThatFits(const QSizeF& size) const override { return {size.width(), kHeight}; }
    void layoutSubviews() override;

private:
    bool textFieldShouldBeginEditing(TextField&) override;
    void textFieldDidBeginEditing(TextField&) override;
    bool textFieldShouldChangeCharacters(TextField&, TextRange range, const QString& replacement) override;
    bool textFieldShouldReturn(TextField&) override;
    bool textFieldShouldEndEditing(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;

    View* content_ = nullptr;
    TextField* field_ = nullptr;
    Button* cancel_ = nullptr;
    bool showsCancel_ = false;
    bool showsScope_ = false;
    int autocapitalization_ = 2;
    core::WeakPtr<SearchBarDelegate> delegate_;
    core::Subscription cancelTarget_;
};

}  // namespace kit::ui
