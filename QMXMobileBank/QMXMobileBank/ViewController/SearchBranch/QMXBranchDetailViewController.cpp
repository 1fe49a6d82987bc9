/*
 * Builds the detail screen for one stored branch record and links it to the map and the telephone.
 * loadView lays out a white panel with a name label, an address view and a telephone view;
 * viewDidLoad then copies the record into the labels and hangs a tap recognizer on the address and
 * telephone views. The labels are filled at that one point, so the record has to be set before the
 * view loads.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXBranchDetailViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXMapViewController.h"
#include "QMXMobileBank/Share/Util/QMXTelephoneCall.h"
#include "kit/core/Numbers.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"


using namespace kit::ui;

namespace {

Label* addLabel(View& parent, const QRectF& frame, double size, const QColor& color, bool bold = false)
{
    auto label = std::make_unique<Label>(frame);
    label->setFont(systemFont(size, bold));
    label->setTextColor(color);
    return parent.add(std::move(label));
}

}  // namespace

QMXBranchDetailViewController::QMXBranchDetailViewController() = default;

QMXBranchDetailViewController::~QMXBranchDetailViewController()
{
    // Runs before the members are destroyed, so a tap closure still held by a view finds null
    // rather than a half-destroyed screen.
    weakFactory_.invalidateWeakPtrs();
}

// The screen's views, in place of its interface file.
void QMXBranchDetailViewController::loadView()
{
    QMXBaseViewController::loadView();
    View* root = view();
    root->setBackgroundColor(QColor(238, 238, 238));
    const double w = root->bounds().width();
    // The two views below split this height: the address takes 52 to 122 and the telephone 124 to
    // 168, which leaves 8 under them.
    auto panel = std::make_unique<View>(QRectF(10, navHeight() + 12, w - 20, 176));
    panel->setBackgroundColor(Qt::white);
    bgView_ = root->add(std::move(panel));
    labelBankName_ = addLabel(*bgView_, QRectF(12, 10, w - 44, 36), 17, QColor(30, 30, 30), true);

    auto address = std::make_unique<View>(QRectF(0, 52, w - 20, 70));
    addressView_ = bgView_->add(std::move(address));
    addLabel(*addressView_, QRectF(12, 4, 48, 20), 14, QColor(120, 120, 120))->setText(QStringLiteral("地址:"));
    // With a root width of 320 the label runs from 60 to 280 inside a view 300 wide, so 20 stay
    // free at the right.
    labelAddress_ = addLabel(*addressView_, QRectF(60, 4, w - 100, 60), 14, QColor(50, 50, 50));
    labelAddress_->setNumberOfLines(0);

    auto tel = std::make_unique<View>(QRectF(0, 124, w - 20, 44));
    teleView_ = bgView_->add(std::move(tel));
    addLabel(*teleView_, QRectF(12, 12, 48, 20), 14, QColor(120, 120, 120))->setText(QStringLiteral("电话:"));
    labeltel_ = addLabel(*teleView_, QRectF(60, 12, w - 100, 20), 14, QColor(15, 169, 196));
}

void QMXBranchDetailViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    BgViewLayerSet();
    setTitle(QStringLiteral("详细信息"));
    labeltel_->setText(selectBranchDO_.bankTel.value_or(QString()));
    labelAddress_->setText(selectBranchDO_.bankAddress.value_or(QString()));
    labelBankName_->setText(selectBranchDO_.bankName.value_or(QString()));
    labelBankName_->setAdjustsFontSizeToFitWidth(true);
    labelAddress_->setNumberOfLines(0);
    // The recognizers belong to the views, so their closures hold a weak pointer instead of the
    // screen itself.
    auto weak = weakFactory_.getWeakPtr();
    addressView_->addGestureRecognizer(std::make_unique<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto* self = weak.get())
            self->goForMap();
    }));
    teleView_->addGestureRecognizer(std::make_unique<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto* self = weak.get())
            self->telePhoneNum();
    }));
}

void QMXBranchDetailViewController::BgViewLayerSet()
{
    // Without clipping, child views could paint over the rounded corners set next.
    bgView_->setClipsToBounds(true);
    bgView_->layer().setCornerRadius(10);
    bgView_->layer().setBorderWidth(1);
    bgView_->layer().setBorderColor(QColor(128, 128, 128));
}

void QMXBranchDetailViewController::goForMap()
{
    // posY goes first and posX second; the search request likewise sends latitude as posY and
    // longitude as posX. A missing coordinate is parsed as an empty string.
    auto place = QMXPlaceMark::initWithCoordinate(
        {kit::core::Numbers::parseDouble(selectBranchDO_.posY.value_or(QString())),
         kit::core::Numbers::parseDouble(selectBranchDO_.posX.value_or(QString()))});
    place->setTitle(selectBranchDO_.bankName.value_or(QString()));
    place->setSubtitle(selectBranchDO_.bankAddress.value_or(QString()));
    auto map = QMXViewController::create<QMXMapViewController>();
    map->setPlaceMark(std::move(place));
    // Without a navigation controller the map screen just built is dropped and nothing is shown.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::move(map), true);
}

std::optional<QString> QMXBranchDetailViewController::telephoneURL(const std::optional<QString>& number)
{
    return QMXTelephoneCall::telephoneURL(number);
}

bool QMXBranchDetailViewController::telePhoneNum()
{
    // The number is handed over as an optional, so a branch without a telephone is left to
    // QMXTelephoneCall to judge.
    return QMXTelephoneCall::callAfterConfirmation(selectBranchDO_.bankTel);
}
