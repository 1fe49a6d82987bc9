/*
 * Fills the inherited menu with three entries and opens a screen for the one tapped. viewDidLoad
 * names the rows, and didSelectRow maps their positions to screens, so the order in one must match
 * the other. The first two rows share a screen class and differ in the rate type set on it.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/QMXFinanceUtilViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateQueryViewController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

QMXFinanceUtilViewController::QMXFinanceUtilViewController() = default;

QMXFinanceUtilViewController::~QMXFinanceUtilViewController() = default;

void QMXFinanceUtilViewController::viewDidLoad()
{
    // Runs first because it creates the table that setRows reloads.
    FinanceMenuViewController::viewDidLoad();
    setTitle(QStringLiteral("金融工具"));
    setRows({QStringLiteral("贷款利率"), QStringLiteral("存款利率"), QStringLiteral("外汇牌价")},
            {QStringLiteral("finance_deposit.png"), QStringLiteral("finance_loan.png"),
             QStringLiteral("finance_exRate.png")});
}

void QMXFinanceUtilViewController::didSelectRow(TableView&, IndexPath ip)
{
    std::unique_ptr<ViewController> next;
    if (ip.row == 0 || ip.row == 1) {
        auto rates = QMXViewController::create<RateQueryViewController>();
        // The type is set before the push, so the screen has it when it is shown.
        rates->setRateType(ip.row == 0 ? RateQueryViewController::kLoanRates : RateQueryViewController::kDepositRates);
        next = std::move(rates);
    } else if (ip.row == 2) {
        next = QMXViewController::create<QMXExchangeViewController>();
    }
    // Any other row leaves next empty and nothing opens. Without a navigation controller the new
    // screen is simply destroyed when next goes out of scope.
    if (next && navigationController())
        navigationController()->pushViewController(std::move(next), true);
}
