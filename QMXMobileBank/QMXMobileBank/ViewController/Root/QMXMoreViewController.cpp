/*
 * Shows a short table of service rows whose last entry depends on a server answer. setup() fills
 * the two fixed rows and asks the version model; the answer reaches isShow(), which rebuilds
 * arrayOfMenus_ and reloads the table if it exists by then. The table reads its rows from
 * arrayOfMenus_, and didSelectRow() acts on the row number alone, so the order made in rows() is
 * shared knowledge between the two.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXMoreViewController.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXContactViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXSafeTipsViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/RootCellMenuCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKCheckVersionModel.h"
#include "kit/core/Device.h"
#include "kit/ui/Control.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

QMXMoreViewController::QMXMoreViewController() = default;

QMXMoreViewController::~QMXMoreViewController() = default;

// Builds the table's contents from scratch on each call. The positions matter: didSelectRow()
// takes 0 for the safety tips, 1 for the contacts and 2 for the version check, so a new row has to
// go after these or the numbers there must change too.
QVariantList QMXMoreViewController::rows(bool withVersion)
{
    QVariantList out{
        QVariantMap{{"icon", QStringLiteral("安全提示_icon.png")}, {"title", QStringLiteral("安全提示")}, {"detail", QString()}},
        QVariantMap{{"icon", QStringLiteral("联系我们_icon.png")}, {"title", QStringLiteral("联系我们")}, {"detail", QString()}},
    };
    if (withVersion)
        out.append(QVariantMap{{"icon", QStringLiteral("版本检测_icon.png")},
                               {"title", QStringLiteral("版本检测")},
                               {"detail", QMXUtil::GetAppVersion()}});
    return out;
}

void QMXMoreViewController::setup()
{
    QMXBaseViewController::setup();
    // The two fixed rows are in place before the request goes out, so the screen has contents
    // whether or not an answer comes.
    arrayOfMenus_ = rows(false);
    auto self = weakFactory_.getWeakPtr();
    // The reply can arrive after the screen is gone, so the callback holds a weak pointer and does
    // nothing once that is empty.
    VYKCheckVersionModel::sharedModel().checkVersioinWith([self](bool, int, const QVariant& appVersion) {
        if (auto* screen = self.get())
            screen->isShow(appVersion);
    });
}

void QMXMoreViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setNavLogoImg(Image::named(QStringLiteral("TOLVlogo.png")));
    auto right = std::make_shared<QMXBarButtonItem>();
    right->initWithTitle(QString(), weakFactory_.getWeakPtr(), &QMXMoreViewController::rightNavBarButtonPressed);
    right->setImg(Image::named(QStringLiteral("main_ico.png")));
    navBar()->setRightBarButtonItem(std::move(right));
    initNavBarControl();

    View* root = view();
    const double top = navHeight();
    // The table fills what the navigation bar leaves: on a view 568 high with a bar height of 64
    // it starts at 64 and is 504 high.
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table->setShowsSeparators(false);
    tableViewOfMenu_ = root->add(std::move(table));
    tableViewOfMenu_->setDataSource(this);
    tableViewOfMenu_->setTableDelegate(this);
}

void QMXMoreViewController::initNavBarControl()
{
    QMXNavBar* bar = navBar();
    const QRectF f = bar->frame();
    const double screenWidth = kit::core::Device::profile().screenWidth;
    // A transparent touch area over the right end of the bar, doing the same as the bar item. With
    // a screen and bar 320 wide it starts at 270 and is about 107 wide, so 50 points of it lie on
    // the screen.
    auto control = std::make_unique<Control>(QRectF(screenWidth - 50, f.y() / 2, f.width() / 3, f.height()));
    control->setBackgroundColor(Qt::transparent);
    auto self = weakFactory_.getWeakPtr();
    navBarControlTarget_ = control->addTarget(ControlEvent::TouchUpInside, [self](Control&) {
        if (auto* screen = self.get())
            screen->rightNavBarButtonPressed();
    });
    navBarControl_ = bar->add(std::move(control));
}

void QMXMoreViewController::rightNavBarButtonPressed()
{
    // Without a side-bar container around this screen the press does nothing.
    if (DrovaneController* sidebar = sidebarController())
        sidebar->presentRightSidebarViewControllerWithStyle(1);
}

void QMXMoreViewController::isShow(const QVariant& appVersion)
{
    // The type is tested as well as the text: the string "1" adds the version row, while the
    // number 1 does not.
    arrayOfMenus_ = rows(appVersion.typeId() == QMetaType::QString && appVersion.toString() == QLatin1String("1"));
    // The answer may come before viewDidLoad() has made the table; the new rows then wait in
    // arrayOfMenus_ until the table asks for them.
    if (tableViewOfMenu_)
        tableViewOfMenu_->reloadData();
}

std::unique_ptr<TableViewCell> QMXMoreViewController::cellForRow(TableView& table, IndexPath ip)
{
    auto cell = table.dequeueReusableCellOf<RootCellMenuCell>(RootCellMenuCell::kIdentifier);
    if (!cell)
        cell = std::make_unique<RootCellMenuCell>(table.bounds().width());
    // An index past the end gives an empty map here, and so empty texts, instead of an
    // out-of-range access.
    const QVariantMap row = arrayOfMenus_.value(ip.row).toMap();
    cell->lbTitle()->setText(row.value("title").toString());
    cell->imgViewIcon()->setImage(Image::named(row.value("icon").toString()));
    cell->lbDetail()->setText(row.value("detail").toString());
    return cell;
}

void QMXMoreViewController::didSelectRow(TableView&, IndexPath ip)
{
    // The first two rows push a screen and need a navigation controller; the version row works
    // without one.
    NavigationController* nav = navigationController();
    if (ip.row == 0 && nav) {
        nav->pushViewController(QMXViewController::create<QMXSafeTipsViewController>(), true);
    } else if (ip.row == 1 && nav) {
        nav->pushViewController(QMXViewController::create<QMXContactViewController>(), true);
    } else if (ip.row == 2) {
        // This callback captures nothing of the screen, so it may run after the screen is gone. It
        // speaks up just for a finished check that finds the app up to date; other outcomes show
        // no alert from here.
        VYKCheckVersionModel::sharedModel().checkVersioinWith([](bool done, int status, const QVariant&) {
            if (done && status == VYKCheckVersionModel::UpToDate)
                QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("当前版本已是最新版本"));
        });
    }
}
