#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateQueryDO.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <vector>

class QMXHTTPRequest;

namespace kit::ui {
class Label;
class TableView;
}

// The bank's deposit rates (type 1, "存款利率", act041) or loan rates (type
// 2, "贷款利率", act042) as a table in a rounded white frame, under the date
// of the last update. Asked for once, when the view loads.
class RateQueryViewController : public QMXBaseViewController,
                                public QMXHTTPRequestDelegate,
                                public kit::ui::TableViewDataSource,
                                public kit::ui::TableViewDelegate {
public:
    static constexpr int kDepositRates = 1;
    static constexpr int kLoanRates = 2;
    static constexpr long kHeaderTag = 401;
    static constexpr long kFrameTag = 406;
    static constexpr double kRowHeight = 40;

    RateQueryViewController();
    ~RateQueryViewController() override;
    QString className() const override { return QStringLiteral("RateQueryViewController"); }

    int rateType() const { return rateType_; }
    // Set before the view loads.
    void setRateType(int t) { rateType_ = t; }
    const std::vector<RateQueryDO>& arrOfRate() const { return arrOfRate_; }
    kit::ui::TableView* tableOfBankAffairs() const { return table_; }
    QMXHTTPRequest* reqOfRateQuery() const { return request_.get(); }
    // The service of a type; empty for another type.
    static QString serviceFor(int rateType);
    // The frame's full height on this device.
    static double frameHeight();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadMonyRateQuery();
    void initTableview();
    void reloadAllData();

    void requestFinished(QMXHTTPRequest* request) override;
    void requestFailed(QMXHTTPRequest* request) override;

    int numberOfRows(kit::ui::TableView&, int) override { return static_cast<int>(arrOfRate_.size()); }
    double heightForRow(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

private:
    // The tops of the header and of the frame below the bar.
    static double headerTop();
    static double frameTop();
    void fitFrame();

    int rateType_ = 0;
    std::vector<RateQueryDO> arrOfRate_;
    kit::ui::TableView* table_ = nullptr;
    kit::ui::Label* header_ = nullptr;
    kit::ui::View* frame_ = nullptr;
    std::unique_ptr<QMXHTTPRequest> request_;
    kit::core::WeakPtrFactory<RateQueryViewController> weakFactory_{this};
};
