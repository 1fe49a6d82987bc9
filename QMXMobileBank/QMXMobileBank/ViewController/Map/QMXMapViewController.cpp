/*
 * Shows two kinds of pin on a map, the user's position and the chosen place, and opens a web map
 * with directions between them. The place has to be set before viewDidLoad, which adds the pins
 * once and centres on it. The map calls back into viewForAnnotation for the pins' looks, and the
 * bar button leads through directionsTapped to the URL.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXMapViewController.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLocationModel.h"
#include "kit/core/Numbers.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"
#include "kit/services/MapView.h"

#include <QUrl>

using kit::services::Coordinate;

QMXMapViewController::QMXMapViewController() = default;

QMXMapViewController::~QMXMapViewController()
{
    // The bar button holds this controller weakly; cutting the link first keeps a tap from
    // reaching a half-destroyed object.
    weakFactory_.invalidateWeakPtrs();
}

void QMXMapViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("详细信息"));
    kit::ui::View* root = view();
    const double top = navHeight();
    auto map = std::make_unique<kit::services::MapView>(
        QRectF(0, top, root->bounds().width(), root->bounds().height()));
    // The delegate is set before the pins are added, so that viewForAnnotation can style them.
    map->setDelegate(this);
    // Index 0 puts the map behind the views already there. The root view owns it and mapView_ only
    // points to it.
    mapView_ = static_cast<kit::services::MapView*>(root->insertSubview(std::move(map), 0));

    const auto& global = QMXMBankGlobal::sharedData();
    userPlace_ = QMXPlaceMark::initWithCoordinate(
        {kit::core::Numbers::parseDouble(global.latitude()), kit::core::Numbers::parseDouble(global.longitude())});
    userPlace_->setTitle(QString::fromUtf8(QMXPlaceMark::kCurrentTitle));
    userPlace_->setSubtitle(QStringLiteral("您当前所处的位置！"));
    mapView_->addAnnotation(userPlace_);
    // Without a place only the user's pin is added and the region is left alone.
    if (placeMark_) {
        mapView_->addAnnotation(placeMark_);
        mapView_->setRegion({placeMark_->coordinate(), kSpanDegrees, kSpanDegrees}, true);
    }

    auto directions = std::make_shared<QMXBarButtonItem>();
    directions->initWithTitle(QStringLiteral("路线"), weakFactory_.getWeakPtr(), &QMXMapViewController::directionsTapped);
    navBar()->setRightBarButtonItem(std::move(directions));
}

std::unique_ptr<kit::services::PinAnnotationView> QMXMapViewController::viewForAnnotation(
    kit::services::MapView&, const std::shared_ptr<const kit::services::MapAnnotation>& annotation)
{
    // Annotations of other types get no view from here.
    if (!dynamic_cast<const QMXPlaceMark*>(annotation.get()))
        return nullptr;
    auto pin = std::make_unique<kit::services::PinAnnotationView>(annotation, QString::fromLatin1(kAnnotationIdentifier));
    // The colour hangs on the title alone, so a place titled like the user's mark would be green
    // too.
    pin->setPinColor(annotation->title() == QString::fromUtf8(QMXPlaceMark::kCurrentTitle)
                         ? kit::services::PinAnnotationView::PinColor::Green
                         : kit::services::PinAnnotationView::PinColor::Purple);
    pin->setAnimatesDrop(true);
    return pin;
}

QString QMXMapViewController::directionsURL(const QVariantMap& record, const Coordinate& destination)
{
    const QString start = VYKLocationModel::coordinateText(record.value("latitude")) + QLatin1Char(',')
        + VYKLocationModel::coordinateText(record.value("longitude"));
    // Six decimals are written: 30.5 and 104.25 give "30.500000,104.250000", and the encoding
    // below turns the comma into %2C.
    const QString end = kit::core::Numbers::format("%lf,%lf", destination.latitude, destination.longitude);
    // The configured base is joined as it stands, so it has to bring its own closing slash.
    return kit::core::Settings::shared().string(QStringLiteral("search.directionsBase")) + QStringLiteral("maps?saddr=")
        + QString::fromLatin1(QUrl::toPercentEncoding(start)) + QStringLiteral("&daddr=")
        + QString::fromLatin1(QUrl::toPercentEncoding(end));
}

std::optional<QString> QMXMapViewController::rightBarButtonPressed()
{
    // The start is read at the time of the press, not taken from the pin placed at load.
    const QVariantMap record = VYKLocationModel::location();
    if (!placeMark_)
        return std::nullopt;
    const QString url = directionsURL(record, placeMark_->coordinate());
    // Only the configured web map is opened.
    const QUrl parsed(url);
    // A base without a scheme gives a relative URL and is refused here.
    if (!parsed.isValid() || (parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http")))
        return std::nullopt;
    if (!kit::core::UrlOpener::shared().open(url))
        return std::nullopt;
    return url;
}

void QMXMapViewController::directionsTapped(QMXBarButton&)
{
    rightBarButtonPressed();
}
