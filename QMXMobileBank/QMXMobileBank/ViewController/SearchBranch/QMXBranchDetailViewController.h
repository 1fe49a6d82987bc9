#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXBranchDO.h"

#include <optional>

namespace kit::ui {
class Label;
}

// "详细信息" of one branch or ATM: name, address, telephone; the address
// opens the map, the telephone calls after the user confirms.
class QMXBranchDetailViewController : public QMXBaseViewController {
public:
    QMXBranchDetailViewController();
    ~QMXBranchDetailViewController() override;
    QString className() const override { return QStringLiteral("QMXBranchDetailViewController"); }

    const QMXBranchDO& selectBranchDO() const { return selectBranchDO_; }
    void setSelectBranchDO(const QMXBranchDO& b) { selectBranchDO_ = b; }

    kit::ui::Label* labelBankName() const { return labelBankName_; }
    kit::ui::Label* labelAddress() const { return labelAddress_; }
    kit::ui::Label* labeltel() const { return labeltel_; }
    kit::ui::View* bgView() const { return bgView_; }
    kit::ui::View* AddressView() const { return addressView_; }
    kit::ui::View* teleView() const { return teleView_; }

    void loadView() override;
    void viewDidLoad() override;
    void BgViewLayerSet();
    void goForMap();
    // Asks before calling; false (nothing asked) for a number with anything
    // but digits, "+", "-", "*" and "#".
    bool telePhoneNum();
    // "tel://" and the number, none when it is no dialable number.
    static std::optional<QString> telephoneURL(const std::optional<QString>& number);

private:
    QMXBranchDO selectBranchDO_;
    kit::ui::Label* labelBankName_ = nullptr;
    kit::ui::Label* labelAddress_ = nullptr;
    kit::ui::Label* labeltel_ = nullptr;
    kit::ui::View* bgView_ = nullptr;
    kit::ui::View* addressView_ = nullptr;
    kit::ui::View* teleView_ = nullptr;
    kit::core::WeakPtrFactory<QMXBranchDetailViewController> weakFactory_{this};
};
