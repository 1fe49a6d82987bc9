/*
 * Fills a three-row menu and opens the message list that belongs to the tapped row. The base class
 * gets the texts and pictures in viewDidLoad; a tap then creates the list screen, gives it a title
 * and a type, and pushes it.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXBankInformationViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationViewController.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

QMXBankInformationViewController::QMXBankInformationViewController() = default;

QMXBankInformationViewController::~QMXBankInformationViewController() = default;

void QMXBankInformationViewController::viewDidLoad()
{
    FinanceMenuViewController::viewDidLoad();
    setTitle(QStringLiteral("银行资讯"));
    // Texts and pictures pair up by position, and didSelectRow relies on the same order.
    setRows({QStringLiteral("优惠快讯"), QStringLiteral("银行公告"), QStringLiteral("金融产品")},
            {QStringLiteral("bankInfo_preferNews.png"), QStringLiteral("bankInfo_announce.png"),
             QStringLiteral("bankInfo_finance.png")});
}

void QMXBankInformationViewController::didSelectRow(TableView&, IndexPath ip)
{
    // The third list is titled "金融工具", not by its menu text.
    static const char* const titles[] = {"优惠快讯", "银行公告", "金融工具"};
    // The bounds match the three titles; a row outside them, or a screen without a navigation
    // stack, opens nothing.
    if (ip.row < 0 || ip.row > 2 || !navigationController())
        return;
    auto list = QMXViewController::create<QMXQueryInformationViewController>();
    list->setTitle(QString::fromUtf8(titles[ip.row]));
    // Types count from 1 as text: row 0 gives "1" and row 2 gives "3".
    list->setType(QString::asprintf("%d", ip.row + 1));
    navigationController()->pushViewController(std::move(list), true);
}
