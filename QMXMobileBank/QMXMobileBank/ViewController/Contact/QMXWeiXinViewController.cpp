/*
 * Shows a code image with two buttons below it, one saving the image to the photo album and one
 * opening WeChat. viewDidLoad builds everything inside contentView_, which lies below the
 * navigation bar, and ties each button to a method of the page. Both actions report trouble or
 * results through alerts or the album helper, not through page state.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXWeiXinViewController.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "kit/core/UrlOpener.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

using namespace kit::ui;

QMXWeiXinViewController::QMXWeiXinViewController() = default;

QMXWeiXinViewController::~QMXWeiXinViewController() = default;

void QMXWeiXinViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("官方微信"));
    View* root = view();
    root->setBackgroundColor(Qt::white);
    const double top = navHeight();
    const double w = root->bounds().width();
    auto content = std::make_unique<View>(QRectF(0, top, w, root->bounds().height() - top));
    content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    contentView_ = root->add(std::move(content));
    // Centred across the width: on a view 320 wide, x = (320 - 200) / 2 = 60.
    auto code = std::make_unique<ImageView>(QRectF((w - 200) / 2, 30, 200, 200));
    code->setImage(Image::named(QString::fromLatin1(kCodeImage)));
    contentView_->add(std::move(code));
    auto self = weakFactory_.getWeakPtr();
    // Captures by reference, which is fine only because it is called within this method. It needs
    // contentView_ to be set already.
    const auto addButton = [&](const QString& title, double y) {
        auto b = std::make_unique<Button>(QRectF(30, y, w - 60, 40));
        b->setTitle(title, ControlState::Normal);
        b->setTitleColor(Qt::white, ControlState::Normal);
        b->setBackgroundColor(QColor(225, 82, 86));
        return contentView_->add(std::move(b));
    };
    // The image ends at y = 230, so this button leaves a gap of 30; it ends at 300, and the next
    // one starts 15 below.
    saveButton_ = addButton(QStringLiteral("保存二维码到相册"), 260);
    openButton_ = addButton(QStringLiteral("打开微信"), 315);
    // The handlers hold a weak pointer, so a tap handled after the page is gone does nothing.
    saveTarget_ = saveButton_->addTarget(ControlEvent::TouchUpInside, [self](Control&) {
        if (auto* screen = self.get())
            screen->saveWeiXinImages();
    });
    openTarget_ = openButton_->addTarget(ControlEvent::TouchUpInside, [self](Control&) {
        if (auto* screen = self.get())
            screen->OpenWeiXin();
    });
}

void QMXWeiXinViewController::saveWeiXinImages()
{
    // Loads the image by the same name as the one on display, so what is saved matches what is
    // shown.
    QMXPhotoAlbum::saveImageAndTell(Image::named(QString::fromLatin1(kCodeImage)).pixels(), QStringLiteral("温馨提示"));
}

void QMXWeiXinViewController::OpenWeiXin()
{
    // The result of open is the only test made: false is taken to mean that WeChat is not
    // installed.
    if (!kit::core::UrlOpener::shared().open(QStringLiteral("weixin:")))
        QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("尚未安装微信"));
}
