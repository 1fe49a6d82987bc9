#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/QMXFinanceUtilViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceTableCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateQueryViewController.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

QMXFinanceUtilViewController::QMXFinanceUtilViewController() = default;

QMXFinanceUtilViewController::~QMXFinanceUtilViewController() = default;

void QMXFinanceUtilViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("金融工具"));
    arrOfName_ = {QStringLiteral("贷款利率"), QStringLiteral("存款利率"), QStringLiteral("外汇牌价")};
    arrOfImg_ = {QStringLiteral("finance_deposit.png"), QStringLiteral("finance_loan.png"),
                 QStringLiteral("finance_exRate.png")};
    View* root = view();
    root->setBackgroundColor(QColor(238, 238, 238));
    // Below the bar.
    const double top = navHeight();
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setBackgroundColor(Qt::transparent);
    // Each cell draws its own line.
    table->setShowsSeparators(false);
    table_ = root->add(std::move(table));
    table_->setDataSource(this);
    table_->setTableDelegate(this);
}

std::unique_ptr<TableViewCell> QMXFinanceUtilViewController::cellForRow(TableView& table, IndexPath ip)
{
    const double w = table.bounds().width();
    auto cell = std::make_unique<FinanceTableCell>(arrOfName_.value(ip.row), Image::named(arrOfImg_.value(ip.row)),
                                                   QRectF(0, 0, w, kRowHeight));
    // A one-point line along the bottom, from 45 points in to the right edge.
    auto line = std::make_unique<View>(QRectF(45, kRowHeight - 1, w - 45, 1));
    line->setBackgroundColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1));
    line->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    cell->contentView()->add(std::move(line));
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

void QMXFinanceUtilViewController::didSelectRow(TableView&, IndexPath ip)
{
    std::unique_ptr<ViewController> next;
    if (ip.row == 0 || ip.row == 1) {
        auto rates = QMXViewController::create<RateQueryViewController>();
        rates->setRateType(ip.row == 0 ? RateQueryViewController::kLoanRates : RateQueryViewController::kDepositRates);
        next = std::move(rates);
    } else if (ip.row == 2) {
        next = QMXViewController::create<QMXExchangeViewController>();
    }
    if (next && navigationController())
        navigationController()->pushViewController(std::move(next), true);
}
