#pragma once

#include "QMXLibrary/ViewController/QMXViewController.h"
#include "kit/core/Subscription.h"

#include <vector>

class QMXBarButton;

namespace kit::ui {
class Button;
class Label;
class TableView;
class SegmentedControl;
class Switch;
class TextField;
}

// A hidden tester's screen, "IP地址设置": picks the two server bases among
// the production and the two test servers and keeps them in user defaults.
// Requests keep going to the production base whatever is picked.
class VYKSettingViewController : public QMXViewController {
public:
    static constexpr long kUpdateFirstTag = 201;
    static constexpr long kUpdateSecondTag = 202;

    VYKSettingViewController();
    ~VYKSettingViewController() override;
    QString className() const override { return QStringLiteral("VYKSettingViewController"); }

    // At start-up: seeds absent or empty values, then hands both to the
    // global state object.
    static void initConfig();

    void loadView() override;
    void viewDidLoad() override;

    void showIPConfig();
    void segementPressed(kit::ui::SegmentedControl& control);
    void updateConfigButtonPressed(kit::ui::Button& button);
    void hideKeyboard();
    void scrollTop();
    void scrollBottom();
    void dismissSetting(QMXBarButton& sender);
    void showHistory() {}
    void settingButtonPressed() {}

    kit::ui::TableView* tableSetting() const { return table_; }
    kit::ui::View* vSetting() const { return vSetting_; }
    kit::ui::TextField* txtServerUrl() const { return txtServerUrl_; }
    kit::ui::TextField* txtPublicServerUrl() const { return txtPublicServerUrl_; }
    kit::ui::SegmentedControl* segment() const { return segment_; }
    kit::ui::Button* updateButton(long tag) const;

private:
    void publish();

    kit::ui::TableView* table_ = nullptr;
    kit::ui::View* vSetting_ = nullptr;
    kit::ui::Label* lbServerUrl_ = nullptr;
    kit::ui::TextField* txtServerUrl_ = nullptr;
    kit::ui::Label* lbProtocol_ = nullptr;
    kit::ui::Switch* switchProtocol_ = nullptr;
    kit::ui::Label* lbPublicServerUrl_ = nullptr;
    kit::ui::TextField* txtPublicServerUrl_ = nullptr;
    kit::ui::Label* lbPublicProtocol_ = nullptr;
    kit::ui::Switch* switchPublicProtocol_ = nullptr;
    kit::ui::SegmentedControl* segment_ = nullptr;
    std::vector<kit::core::Subscription> targets_;
    kit::core::WeakPtrFactory<VYKSettingViewController> weakFactory_{this};
};
