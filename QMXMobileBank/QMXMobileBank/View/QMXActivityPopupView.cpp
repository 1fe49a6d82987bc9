/*
 * Builds and shows an overlay for the first advert of a list. make checks the data and returns
 * null when there is nothing to show, show accepts that null and picks the layer, and dismiss
 * hands the view to the shared fade. The view tree owns the overlay once shown, so the pointer
 * show returns is only borrowed.
 */
#include "QMXMobileBank/QMXMobileBank/View/QMXActivityPopupView.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXAdCarouselView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXRippleFade.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/TapGestureRecognizer.h"

std::unique_ptr<QMXActivityPopupView> QMXActivityPopupView::make(const QVariantList& activities, const QSizeF& screen,
                                                                 const QPointF& centre)
{
    if (activities.isEmpty())
        return nullptr;
    // An entry that is not a map, or lacks the key, yields an invalid variant, which the type test
    // below turns into null.
    const QVariant file = activities.front().toMap().value(QStringLiteral("FILE_ADDR"));
    if (file.typeId() != QMetaType::QString)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<QMXActivityPopupView>(new QMXActivityPopupView(screen, centre, file.toString()));
}

QMXActivityPopupView::QMXActivityPopupView(const QSizeF& screen, const QPointF& centre, const QString& fileAddr)
    : View(QRectF(QPointF(0, 0), screen))
{
    setBackgroundColor(QColor(0, 0, 0, 0));
    setUserInteractionEnabled(true);
    const QRectF pictureFrame(0, 20, screen.width() - 40, screen.height() / 2);
    auto picture = std::make_unique<kit::ui::ImageView>(pictureFrame);
    picture->layer().setShadowColor(Qt::gray);
    picture->layer().setShadowOffset(QSizeF(1, 1));
    picture->layer().setShadowOpacity(1);
    // The buttons are placed from the picture's frame before it is centred.
    const double buttonsY = 20 + screen.height() / 2 + 10;
    // On a 320 by 568 screen the buttons sit at y = 20 + 284 + 10 = 314, whatever centre the
    // picture gets later.
    const auto button = [&](const QString& title, double x) {
        auto b = std::make_unique<kit::ui::Button>(QRectF(x, buttonsY, 100, 40));
        b->setTitle(title);
        return add(std::move(b));
    };
    go_ = button(QStringLiteral("前去看看"), 12);
    known_ = button(QStringLiteral("我知道了"), 200);
    picture->setCenter(centre);
    picture_ = add(std::move(picture));
    // The raw file name gives the cache key, while the address is built from it separately.
    // Without a cache folder the loader gets an empty path.
    NetImageLoader::of(*picture_).asynchronousLoadImage(
        QMXAdCarouselView::imageAddress(fileAddr), NSStringQMXLibrary::md5(fileAddr),
        QMXFile::fileCacheDir(QStringLiteral("imageCacheActivitiesAds")).value_or(QString()));
    auto self = weakFactory_.getWeakPtr();
    auto tap = std::make_unique<kit::ui::TapGestureRecognizer>([self](kit::ui::GestureRecognizer&) {
        if (auto* popup = self.get())
            popup->dismiss();
    });
    addGestureRecognizer(std::move(tap));
}

QMXActivityPopupView::~QMXActivityPopupView() = default;

QMXActivityPopupView* QMXActivityPopupView::show(std::unique_ptr<QMXActivityPopupView> popup, kit::ui::View& root)
{
    if (!popup)
        return nullptr;
    // The intro must be a direct child of root, since the insertion places the pop-up among root's
    // own children. A match deeper in the tree counts as no intro.
    if (kit::ui::View* intro = root.viewWithTag(1024); intro && intro->superview() == &root)
        return static_cast<QMXActivityPopupView*>(root.insertSubviewBelow(std::move(popup), intro));
    return root.add(std::move(popup));
}

void QMXActivityPopupView::dismiss()
{
    if (dismissing_)
        return;
    // Set before the fade, so more taps during it do not start a second one.
    dismissing_ = true;
    QMXRippleFade::fadeOutAndRemove(*this);
}
