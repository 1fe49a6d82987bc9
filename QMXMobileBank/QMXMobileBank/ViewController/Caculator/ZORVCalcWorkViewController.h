#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"

#include <QVariantList>

#include <vector>

class KeyBoardView;
class ZORVInputView;

namespace kit::ui {
class TextField;
}

// The calculator work screen: one calculator view above the calculators'
// keypad. The keypad takes over whichever field begins editing.
class ZORVCalcWorkViewController : public QMXBaseViewController {
public:
    ZORVCalcWorkViewController();
    ~ZORVCalcWorkViewController() override;
    QString className() const override { return QStringLiteral("ZORVCalcWorkViewController"); }
    kit::core::WeakPtr<ZORVCalcWorkViewController> weakWork() { return weakFactory_.getWeakPtr(); }

    // Height of the calculator area for the device's screen class.
    static double inputHeight();

    int calculateCategory() const { return calculateCategory_; }
    void setCalculateCategory(int category);

    void viewDidLoad() override;

    KeyBoardView* keyView() const { return keyView_; }
    ZORVInputView* aInputView() const { return aInputView_; }
    const std::vector<kit::ui::TextField*>& allTextFields() const { return allTextFields_; }
    const QVariantList& dataForeign() const { return dataForeign_; }
    void setDataForeign(const QVariantList& rows) { dataForeign_ = rows; }

    // Collects the text fields below `view` and follows their focus.
    void allview(kit::ui::View& view, int indent);
    // A field began editing: the keypad writes into it while it is shown.
    void fieldDidBeginEditing(kit::ui::TextField& field);

private:
    int calculateCategory_ = 0;
    KeyBoardView* keyView_ = nullptr;
    ZORVInputView* aInputView_ = nullptr;
    std::vector<kit::ui::TextField*> allTextFields_;
    std::vector<kit::core::Subscription> focus_;
    QVariantList dataForeign_;
    kit::core::WeakPtrFactory<ZORVCalcWorkViewController> weakFactory_{this};
};
