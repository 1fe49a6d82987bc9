#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardViewDelegate.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/View.h"

#include <vector>

namespace kit::ui {
class Button;
class TextField;
}

// The calculators' numeric keypad: twelve keys (tags 0-9 digits, 10 the
// point, 11 delete) writing into the field being edited, in the display form
// the calculators use. It is also that field's delegate, so pasted text goes
// through the same rules.
class KeyBoardView : public kit::ui::View, public kit::ui::TextFieldDelegate {
public:
    static constexpr int kPointKey = 10;
    static constexpr int kDeleteKey = 11;

    explicit KeyBoardView(const QRectF& frame);
    ~KeyBoardView() override;
    QString className() const override { return QStringLiteral("KeyBoardView"); }

    // Neither is owned: a field or delegate that goes away is dropped.
    kit::ui::TextField* tfTarget() const;
    void setTfTarget(kit::ui::TextField* field);
    KeyBoardViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KeyBoardViewDelegate* d) { delegate_ = d ? d->keyBoardDelegateWeakPtr() : nullptr; }

    void doButton(int key);
    kit::ui::Button* key(int tag) const;

    bool textFieldShouldChangeCharacters(kit::ui::TextField& field, kit::ui::TextRange range,
                                         const QString& replacement) override;

    void layoutSubviews() override;

private:
    void notify();

    std::vector<kit::ui::Button*> keys_;
    std::vector<kit::core::Subscription> targets_;
    kit::core::WeakPtr<kit::ui::View> target_;
    kit::core::WeakPtr<KeyBoardViewDelegate> delegate_;
};
