/*
 * Shows the list of calculators and opens the work screen for the row that is tapped. The deposit,
 * loan and housing fund rows push the screen at once with a category number and the row's title.
 * The currency row first requests the exchange rates, and only a successful reply stores them and
 * pushes the same screen with the rates attached. The section titles, row counts, row titles and
 * categories are separate tables keyed by section and row, so a new calculator has to be added to
 * each of them.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorViewController.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVCalcWorkViewController.h"
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/AlertPresenter.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

namespace {

constexpr int kForeignCategory = 9;

}  // namespace

CalculatorViewController::CalculatorViewController() = default;

CalculatorViewController::~CalculatorViewController() = default;

void CalculatorViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    View* root = view();
    const double top = navHeight();
    auto table = std::make_unique<TableView>(
        QRectF(10, top, root->bounds().width() - 20, root->bounds().height() - top), TableView::Style::Grouped);
    table->setBackgroundColor(Qt::transparent);
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setSeparatorColor(Qt::transparent);
    table_ = root->add(std::move(table));
    root->setBackgroundColor(QColor(238, 238, 238));
    setTitle(QStringLiteral("计算器"));

    kit::core::AlertSpec disclaimer;
    disclaimer.title = QStringLiteral("温馨提示");
    disclaimer.message = QStringLiteral("本计算结果仅供参考，实际金额以核心系统计算为准。");
    disclaimer.cancelButton = QStringLiteral("我知道了");
    kit::core::AlertPresenter::shared().present(disclaimer, nullptr);

    QMXMBankGlobal::GetRateTypeDeposit();
    // Filled before the table gets its data source and reloads, because viewForHeader reads the
    // titles from here. The order must match the sections in rowTitle and didSelectRow.
    arrSection_ = {QStringLiteral("存款试算器"), QStringLiteral("贷款试算器"), QStringLiteral("外币兑换试算器"),
                   QStringLiteral("其他试算器")};
    table_->setDataSource(this);
    table_->setTableDelegate(this);
    table_->reloadData();
}

// Serves both the cell text and the title of the pushed screen. A position outside the list gives
// empty text, and the bounds test keeps the array access in range.
QString CalculatorViewController::rowTitle(IndexPath ip)
{
    switch (ip.section) {
    case 0: {
        static const char* const deposits[] = {"零存整取", "整存整取", "通知存款"};
        return ip.row >= 0 && ip.row < 3 ? QString::fromUtf8(deposits[ip.row]) : QString();
    }
    case 1:
        return ip.row == 0 ? QStringLiteral("个人贷款") : QString();
    case 2:
        return ip.row == 0 ? QStringLiteral("外币兑换") : QString();
    case 3:
        return ip.row == 0 ? QStringLiteral("住房公积金") : QString();
    default:
        return {};
    }
}

// Rounds only the outer corners of a group. In section 0 the first row gets the top pair, the last
// the bottom pair and the middle one none; the single rows of sections 2 and 3 get all four.
CalculatorCell::Corners CalculatorViewController::roundedCorners(IndexPath ip)
{
    const CalculatorCell::Corners top = CalculatorCell::kTopLeft | CalculatorCell::kTopRight;
    const CalculatorCell::Corners bottom = CalculatorCell::kBottomLeft | CalculatorCell::kBottomRight;
    if (ip.section == 2 || ip.section == 3)
        return top | bottom;
    if ((ip.section == 0 || ip.section == 1) && ip.row == 0)
        return top;
    if (ip.section == 0 && ip.row == 2)
        return bottom;
    return {};
}

int CalculatorViewController::numberOfSections(TableView&)
{
    // Must equal the number of titles in arrSection_.
    return 4;
}

int CalculatorViewController::numberOfRows(TableView&, int section)
{
    return section == 0 ? 3 : (section >= 1 && section <= 3 ? 1 : 0);
}

std::unique_ptr<TableViewCell> CalculatorViewController::cellForRow(TableView& table, IndexPath ip)
{
    // A recycled cell still carries the text and corners of its former row, so both are set below
    // whether the cell is new or reused.
    auto cell = table.dequeueReusableCellOf<CalculatorCell>(CalculatorCell::kIdentifier);
    if (!cell)
        cell = std::make_unique<CalculatorCell>(QRectF(0, 0, table.bounds().width(), kRowHeight));
    cell->lbOfTitle()->setText(rowTitle(ip));
    cell->roundCorners(roundedCorners(ip));
    return cell;
}

std::unique_ptr<View> CalculatorViewController::viewForHeader(TableView& table, int section)
{
    auto label = std::make_unique<Label>(QRectF(0, 0, table.bounds().width(), 36));
    // The two spaces indent the title, as the label starts at the table's left edge. value()
    // returns empty text for an index out of range.
    label->setText(QStringLiteral("  ") + arrSection_.value(section));
    label->setFont(systemFont(14));
    label->setTextColor(QColor(110, 110, 110));
    return label;
}

void CalculatorViewController::didSelectRow(TableView&, IndexPath ip)
{
    // Stays -1 when the position matches no calculator, which ends the method below. Deposit rows
    // use their own index 0 to 2, the loan row 4 and the housing fund row 7.
    int category = -1;
    if (ip.section == 0 && ip.row >= 0 && ip.row <= 2)
        category = ip.row;
    else if (ip.section == 1 && ip.row == 0)
        category = 4;
    else if (ip.section == 3)
        category = 7;
    else if (ip.section == 2) {
        // The converter needs rates first, so nothing is pushed here; foreignRatesArrived does
        // that when the reply comes.
        requestForeignRates();
        return;
    }
    if (category < 0 || !navigationController())
        return;
    // Category and title are set before the push, so the work screen has them by the time it is
    // shown.
    auto work = QMXViewController::create<ZORVCalcWorkViewController>();
    work->setCalculateCategory(category);
    work->setTitle(rowTitle(ip));
    navigationController()->pushViewController(std::move(work), true);
}

void CalculatorViewController::requestForeignRates()
{
    std::shared_ptr<QMXHTTPRequest> request =
        QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(QStringLiteral("common/public.do?action=act040")));
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    // The screen may be closed while the request runs. A weak pointer lets the block find that out
    // and do nothing, where a captured this would dangle.
    auto hub = weakFactory_.getWeakPtr();
    request->setCompletionBlock([hub](QMXHTTPRequest* r) {
        if (auto* self = hub.get())
            self->foreignRatesArrived(r);
    });
    // Captures nothing, so it can run after this screen is gone.
    request->setFailureBlock([](QMXHTTPRequest* r) {
        QMXUtil::showLog(r->responseString().value_or(QString()));
        QMXHTTPRequest::netFail(r);
    });
    // A tap while a request runs replaces (and cancels) it.
    requestForeign_ = request;
    request->start();
}

void CalculatorViewController::foreignRatesArrived(QMXHTTPRequest* r)
{
    const std::optional<QString> text = r->responseString();
    // A missing body becomes an invalid variant, which the map check below rejects together with
    // any reply that is not an object. Both end silently, without the failure notice that a wrong
    // status gets.
    const QVariant reply = text ? QMXJSON::JSONValue(*text) : QVariant();
    if (reply.typeId() != QMetaType::QVariantMap)
        return;
    // Only a successful reply opens the converter (a text "1", not the number).
    const QVariant status = reply.toMap().value(QStringLiteral("status"));
    if (status.typeId() != QMetaType::QString || status.toString() != QLatin1String("1")) {
        QMXHTTPRequest::netFail(r);
        return;
    }
    QVariantList rows;
    // Missing levels read as empty maps, so an incomplete reply ends in an invalid value and not a
    // crash. The list then stays empty, and the converter still opens.
    const QVariant rates = reply.toMap().value(QStringLiteral("result")).toMap().value(QStringLiteral("rate"));
    if (rates.typeId() == QMetaType::QVariantList) {
        for (const QVariant& element : rates.toList()) {
            // An element that is not an object is left out, so rows can be shorter than the list
            // received.
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            const QMXResponseListDO row = QMXResponseListDO::initWithDictForeign(element.toMap());
            rows.append(QVariantMap{{QStringLiteral("desc1"), row.desc1()},
                                    {QStringLiteral("desc2"), row.desc2()},
                                    {QStringLiteral("ccyRate"), row.ccyRate()}});
        }
    }
    // Stored before the navigation check, so the shared rates are updated even when no screen can
    // be pushed. An empty list replaces the earlier rates too.
    QMXMBankGlobal::sharedData().setForeignDataArray(rows);
    if (!navigationController())
        return;
    auto work = QMXViewController::create<ZORVCalcWorkViewController>();
    work->setDataForeign(rows);
    work->setCalculateCategory(kForeignCategory);
    work->setTitle(QStringLiteral("外币兑换"));
    navigationController()->pushViewController(std::move(work), true);
}
