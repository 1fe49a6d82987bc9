#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/ForeignExchangeModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardViewDelegate.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Subscription.h"
#include "kit/ui/View.h"

#include <array>
#include <vector>

namespace kit::ui {
class Button;
class TextField;
}

// "initTableView": a calculator asks the work screen for the currency table.
extern const QString QMXNotificationInitTableView;
// "seclectdForeign": the work screen reports the row picked, under "row".
extern const QString QMXNotificationSeclectdForeign;

// The foreign-exchange calculator's view over its model: the amount typed on
// the keypad times the chosen currency's rate. The currency comes from the
// work screen's currency table.
class ForeignExchangeView : public kit::ui::View, public KeyBoardViewDelegate {
public:
    static constexpr double kHeight = 262;

    ForeignExchangeView();
    ~ForeignExchangeView() override;
    QString className() const override { return QStringLiteral("ForeignExchangeView"); }

    ForeignExchangeModel& model() { return model_; }
    kit::ui::TextField* field(ForeignExchangeField f) const { return fields_.at(static_cast<std::size_t>(f)); }
    kit::ui::Button* originalKindButton() const { return chooser_; }

    void keyBoardDidChanged() override;
    void selectOriginalKind();
    void SeclecdForeign(const kit::core::Notification& note);
    // The currency-choice screen's answer: no currency and no rate shown.
    void clearOriginalKind();

private:
    void showModel();

    ForeignExchangeModel model_;
    std::array<kit::ui::TextField*, static_cast<std::size_t>(ForeignExchangeField::Count)> fields_{};
    kit::ui::Button* chooser_ = nullptr;
    std::vector<kit::core::Subscription> targets_;
    kit::core::Subscription selection_;
};
