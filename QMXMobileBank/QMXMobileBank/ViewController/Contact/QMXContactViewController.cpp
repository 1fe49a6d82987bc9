/*
 * Shows three fixed contact rows and acts on a tap by row number. viewDidLoad fills arrayOfDatas_
 * and then adds the table, which draws its cells from that list. The first two rows go through a
 * confirmation before an address is handed to the system; the third pushes another page at once.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXContactViewController.h"

#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/ContactCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXWeiXinViewController.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

QMXContactViewController::QMXContactViewController() = default;

QMXContactViewController::~QMXContactViewController() = default;

QString QMXContactViewController::hotline()
{
    // Read from the settings on each call: the row shows the value from when the page loaded, a
    // tap uses the current one.
    return kit::core::Settings::shared().string(QStringLiteral("information.hotline"));
}

QString QMXContactViewController::siteHost()
{
    return kit::core::Settings::shared().string(QStringLiteral("information.siteHost"));
}

void QMXContactViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("联系我们"));
    // The order is a contract with didSelectRow, which tells the rows apart by index only. Moving
    // or inserting a row here means changing the indexes there.
    arrayOfDatas_ = {
        QVariantMap{{"title", QStringLiteral("24小时客服热线")}, {"detail", hotline()}},
        QVariantMap{{"title", QStringLiteral("官方站点")}, {"detail", siteHost()}},
        QVariantMap{{"title", QStringLiteral("官方微信")}, {"detail", QString()}},
    };
    View* root = view();
    // The table starts below the navigation bar and gives up the same height, so its lower edge
    // meets that of the view.
    const double top = navHeight();
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setShowsSeparators(false);
    tableView_ = root->add(std::move(table));
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
}

std::unique_ptr<TableViewCell> QMXContactViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = table.dequeueReusableCellOf<ContactCell>(ContactCell::kIdentifier);
    if (!cell)
        cell = std::make_unique<ContactCell>(table.bounds().width());
    const QVariantMap row = arrayOfDatas_.value(ip.row).toMap();
    cell->lbTitle()->setText(row.value("title").toString());
    // Set even when empty: a reused cell would otherwise keep the detail of its former row, as the
    // third row has none.
    cell->lbDetail()->setText(row.value("detail").toString());
    return cell;
}

void QMXContactViewController::confirmAndOpen(const QString& message, const QString& url)
{
    // The handler holds its own copy of the address and nothing of the page, so it does not depend
    // on the page still being there when a button is pressed.
    UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), message,
                                     [url](int index) {
                                         if (index == 0)
                                             kit::core::UrlOpener::shared().open(url);
                                     },
                                     QStringLiteral("确定"), QStringLiteral("取消"))
        ->show();
}

void QMXContactViewController::didSelectRow(TableView&, IndexPath ip)
{
    if (ip.row == 0) {
        confirmAndOpen(QStringLiteral("是否拨打电话") + hotline(), QStringLiteral("tel://") + hotline());
    } else if (ip.row == 1) {
        // The bank's own site, over TLS.
        confirmAndOpen(QStringLiteral("是否在浏览器中打开链接") + siteHost(), QStringLiteral("https://") + siteHost());
    } else if (ip.row == 2 && navigationController()) {
        // Without a navigation controller the third row does nothing.
        navigationController()->pushViewController(QMXViewController::create<QMXWeiXinViewController>(), true);
    }
}
