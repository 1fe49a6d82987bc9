/*
 * Shows one merchant in a grouped table with three kinds of section: a picture with the
 * description, the offer's terms and period, and the address and phone. The shop has to be set
 * before the table asks for rows, as heights and texts are read from it directly. Only the last
 * section reacts to taps, opening a map for the address or a call prompt for the phone.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXShopDetailViewController.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXMapViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopDetaiTextCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/View/QMXShopDetailImageCell.h"
#include "QMXMobileBank/Share/Util/QMXTelephoneCall.h"
#include "kit/core/Numbers.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

QMXShopDetailViewController::QMXShopDetailViewController() = default;

QMXShopDetailViewController::~QMXShopDetailViewController() = default;

// The table, in place of the layout resource.
void QMXShopDetailViewController::loadView()
{
    QMXBaseScrollViewController::loadView();
    View* root = view();
    root->setBackgroundColor(QColor(238, 238, 238));
    const double top = navHeight();
    // The table starts below the navigation bar and loses that height: a 600 pt view with a 64 pt
    // bar gives a table 536 pt high.
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top),
                                             TableView::Style::Grouped);
    table->setBackgroundColor(QColor(238, 238, 238));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The root view owns the table; tableView_ is a plain pointer that is valid as long as the
    // table stays in it.
    tableView_ = root->add(std::move(table));
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
}

void QMXShopDetailViewController::viewDidLoad()
{
    QMXBaseScrollViewController::viewDidLoad();
    setTitle(QStringLiteral("商户信息"));
    setScrollView(tableView_);
}

// Both heightForRow and cellForRow take their text from here, so the measured height fits the text
// shown. Any section other than 1 is read as the contact section.
QString QMXShopDetailViewController::rowText(IndexPath ip) const
{
    if (ip.section == 1)
        return (ip.row == 0 ? shop_.rewardDetail : shop_.period).value_or(QString());
    return (ip.row == 0 ? shop_.shopAddress : shop_.phone).value_or(QString());
}

double QMXShopDetailViewController::heightForRow(TableView&, IndexPath ip)
{
    // Only the description decides this height; the title and picture do not enter into it.
    if (ip.section == 0)
        return QMXShopDetailImageCell::heightWithString(shop_.detail.value_or(QString()));
    return QMXShopDetaiTextCell::heightWithString(rowText(ip));
}

std::unique_ptr<TableViewCell> QMXShopDetailViewController::cellForRow(TableView& table, IndexPath ip)
{
    if (ip.section == 0) {
        auto cell = QMXSearchListParts::dequeue<QMXShopDetailImageCell>(table);
        cell->lbTitle()->setText(shop_.businessName.value_or(QString()));
        cell->textView()->setText(shop_.detail.value_or(QString()));
        if (const QString url = shop_.imgUrl.value_or(QString()); !url.isEmpty())
            NetImageLoader::of(*cell->imageViewIcon())
                .asynchronousLoadImage(url, NSStringQMXLibrary::md5(url),
                                       QMXFile::fileCacheDir(QStringLiteral("imageCache")).value_or(QString()));
        return cell;
    }
    // Indexed by section minus one and then by row, so section 2, row 1 is "电话". The order has to
    // match rowText(), and a third row or a further section would read outside the table.
    static const char* const titles[2][2] = {{"优惠细则", "优惠时间"}, {"地址", "电话"}};
    auto cell = QMXSearchListParts::dequeue<QMXShopDetaiTextCell>(table);
    cell->lbTitle()->setText(QString::fromUtf8(titles[ip.section - 1][ip.row]));
    cell->textView()->setText(rowText(ip));
    // Hiding the arrow and clearing its width go together, so the text rows leave no gap. Both are
    // set each time because a dequeued cell may come from the other section.
    const bool acts = ip.section == 2;
    cell->arrowImageView()->setHidden(!acts);
    cell->setArrowWidth(acts ? QMXShopDetaiTextCell::kArrowWidth : 0);
    return cell;
}

void QMXShopDetailViewController::didSelectRow(TableView&, IndexPath ip)
{
    if (ip.section != 2)
        return;
    if (ip.row == 1) {
        // The number is passed on as an optional, so a shop without a phone reaches the call
        // helper as none.
        QMXTelephoneCall::callAfterConfirmation(shop_.phone);
        return;
    }
    // posY goes first and posX second. The merchant search sends latitude as posY and longitude as
    // posX, so the pair here is latitude, then longitude.
    auto place = QMXPlaceMark::initWithCoordinate({kit::core::Numbers::parseDouble(shop_.posY.value_or(QString())),
                                                   kit::core::Numbers::parseDouble(shop_.posX.value_or(QString()))});
    place->setTitle(shop_.shopName.value_or(QString()));
    place->setSubtitle(shop_.shopAddress.value_or(QString()));
    auto map = QMXViewController::create<QMXMapViewController>();
    // The place is handed over before the push, so the map has it when its view loads.
    map->setPlaceMark(std::move(place));
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::move(map), true);
}
