#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXBankInformationViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceTableCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationViewController.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

QMXBankInformationViewController::QMXBankInformationViewController() = default;

QMXBankInformationViewController::~QMXBankInformationViewController() = default;

void QMXBankInformationViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("银行资讯"));
    arrOfName_ = {QStringLiteral("优惠快讯"), QStringLiteral("银行公告"), QStringLiteral("金融产品")};
    arrOfImg_ = {QStringLiteral("bankInfo_preferNews.png"), QStringLiteral("bankInfo_announce.png"),
                 QStringLiteral("bankInfo_finance.png")};
    View* root = view();
    root->setBackgroundColor(QColor(238, 238, 238));
    const double top = navHeight();
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setBackgroundColor(Qt::transparent);
    table->setShowsSeparators(false);
    table_ = root->add(std::move(table));
    table_->setDataSource(this);
    table_->setTableDelegate(this);
}

std::unique_ptr<TableViewCell> QMXBankInformationViewController::cellForRow(TableView& table, IndexPath ip)
{
    // The same row as the finance tools' list: icon, title, arrow.
    const double w = table.bounds().width();
    auto cell = std::make_unique<FinanceTableCell>(arrOfName_.value(ip.row), Image::named(arrOfImg_.value(ip.row)),
                                                   QRectF(0, 0, w, kRowHeight));
    auto line = std::make_unique<View>(QRectF(45, kRowHeight - 1, w - 45, 1));
    line->setBackgroundColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1));
    line->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    cell->contentView()->add(std::move(line));
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

void QMXBankInformationViewController::didSelectRow(TableView&, IndexPath ip)
{
    // The third list is titled "金融工具", not by its menu text.
    static const char* const titles[] = {"优惠快讯", "银行公告", "金融工具"};
    if (ip.row < 0 || ip.row > 2 || !navigationController())
        return;
    auto list = QMXViewController::create<QMXQueryInformationViewController>();
    list->setTitle(QString::fromUtf8(titles[ip.row]));
    list->setType(QString::asprintf("%d", ip.row + 1));
    navigationController()->pushViewController(std::move(list), true);
}
