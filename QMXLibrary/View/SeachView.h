#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/View.h"

namespace kit::ui {
class Button;
class TextField;
}

// The receiver of a search bar's return key; the operation is optional.
class seach {
public:
    virtual ~seach() = default;
    virtual void seachSencery() {}
    kit::core::WeakPtr<seach> seachWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<seach> weakFactory_{this};
};

// A search bar: a button and a text field whose return key goes to the
// delegate (held weakly).
class SeachView : public kit::ui::View, public kit::ui::TextFieldDelegate {
public:
    explicit SeachView(const QRectF& frame = QRectF(0, 0, 320, 44));
    ~SeachView() override;
    QString className() const override { return QStringLiteral("SeachView"); }

    // Makes itself the delegate of its text field.
    void awakeFromNib();
    bool textFieldShouldReturn(kit::ui::TextField& field) override;

    seach* delegate() const { return delegate_.get(); }
    void setDelegate(seach* d) { delegate_ = d ? d->seachWeakPtr() : nullptr; }
    kit::ui::Button* seachScenery() const { return seachScenery_; }
    kit::ui::TextField* SeachInputText() const { return seachInputText_; }

private:
    kit::ui::Button* seachScenery_ = nullptr;
    kit::ui::TextField* seachInputText_ = nullptr;
    kit::core::WeakPtr<seach> delegate_;
};
