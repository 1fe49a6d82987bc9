#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/core/Subscription.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/core/WeakPtr.h"

#include <QVariantList>

#include <vector>

class KeyBoardView;
class ZORVInputView;

namespace kit::ui {
class Button;
class TableView;
class TextField;
}

// The calculator work screen: one calculator view above the calculators'
// keypad. The keypad takes over whichever field begins editing. It also
// lays the currency table over the exchange calculator when asked.
class ZORVCalcWorkViewController : public QMXBaseViewController,
                                   public kit::ui::TableViewDataSource,
                                   public kit::ui::TableViewDelegate {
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

    // The currency table over a dimmed screen; a tap on the dimming closes it.
    void initTableView();
    void hiddenTableView();
    kit::ui::TableView* foreignTableView() const { return foreignTableView_; }
    kit::ui::Button* bgView() const { return bgView_; }
    int numberOfRows(kit::ui::TableView&, int section) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    int calculateCategory_ = 0;
    kit::ui::TableView* foreignTableView_ = nullptr;
    kit::ui::Button* bgView_ = nullptr;
    kit::core::Subscription bgTarget_;
    kit::core::Subscription tableRequests_;
    KeyBoardView* keyView_ = nullptr;
    ZORVInputView* aInputView_ = nullptr;
    std::vector<kit::ui::TextField*> allTextFields_;
    std::vector<kit::core::Subscription> focus_;
    QVariantList dataForeign_;
    kit::core::WeakPtrFactory<ZORVCalcWorkViewController> weakFactory_{this};
};
