/*
 * Builds the menu sheet out of plain views and moves it, with its shield, between a shown and a
 * hidden place. setActiveMenu() parses the entries and calls initMenuView(), which throws the old
 * views away and builds new ones. A tap on an entry stores that entry's script and then tells the
 * delegate, which reads it back from the sheet. The position methods use the current frame height,
 * so they must run after the layout.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuSheet.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/UIViewQMXLibrary.h"
#include "QMXLibrary/Common/QMXCache.h"
#include "QMXLibrary/Common/QMXDevice.h"
#include "kit/core/Device.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Types.h"

#include <memory>

namespace {

// Height added to the entry rows: two entries give 50 * 2 + 110 = 210, or 298 on the 4-inch
// screen.
constexpr double kSheetExtra = 110;
constexpr double kSheetExtra4Inch = 198;
constexpr double kTopImageHeight = 23;
constexpr double kFirstButtonY = 30;
constexpr double kCancelGap = 40;
constexpr double kFontSize = 19;
constexpr double kShieldHeight = 460;
constexpr double kShieldHeight4Inch = 548;
constexpr double kShieldTop = -50;
constexpr double kShieldAlpha = 0.2;
// The sheet's shown and hidden centres and the shield's centre line, as
// laid out for the 3.5-inch screen; the 4-inch screen is 160 lower.
constexpr float kSheetBase = 380;
constexpr float kShownOffset = 44;
constexpr float kHiddenOffset = 88;
constexpr float kTallShift = 160;
constexpr double kShieldLine = 88;
constexpr double kShieldCentreX = 160;
constexpr double kShowSeconds = 0.5;
constexpr double kHideSeconds = 0.1;

double screenWidth() { return kit::core::Device::profile().screenWidth; }
double screenHeight() { return kit::core::Device::profile().screenHeight; }

}  // namespace

QMXActiveMenuSheet::QMXActiveMenuSheet() = default;
QMXActiveMenuSheet::~QMXActiveMenuSheet() = default;

void QMXActiveMenuSheet::setActiveMenu(const QString& json)
{
    // An unreadable text empties menuDO_, so entryCount() gives 0 and the new layout holds no
    // entries of the earlier menu.
    menuDO_ = QMXActiveMenuDO::initWithMenuDic(QMXJSON::JSONValue(json));
    initMenuView();
}

int QMXActiveMenuSheet::entryCount() const
{
    return menuDO_ ? static_cast<int>(menuDO_->itemList().size()) : 0;
}

void QMXActiveMenuSheet::initMenuView()
{
    const int n = entryCount();
    const double w = screenWidth();
    const bool tall = QMXDevice::screenIs4Inch();
    const double height = kRowPitch * n + (tall ? kSheetExtra4Inch : kSheetExtra);
    if (tall)
        setFrame(QRectF(0, kSheetBase, 320, height));
    else
        setFrame(QRectF(0, screenHeight() - height, w, height));

    // The tap handlers hold raw button pointers and buttons_ holds them too, so both lists are
    // emptied before the views they point to are removed.
    taps_.clear();
    buttons_.clear();
    UIViewQMXLibrary::removeAllSubviews(*this);

    // Added first, so the top and body pictures and the buttons lie over it.
    auto shield = std::make_unique<kit::ui::View>(QRectF(0, kShieldTop, w, tall ? kShieldHeight4Inch : kShieldHeight));
    shield->setBackgroundColor(Qt::lightGray);
    shield->setAlpha(kShieldAlpha);
    shieldView_ = add(std::move(shield));

    auto top = std::make_unique<kit::ui::ImageView>(kit::ui::Image::named(QStringLiteral("activeMenuTopImg.png")));
    top->setFrame(QRectF(0, 0, w, kTopImageHeight));
    add(std::move(top));
    // The image cache reads from the resources folder; pictures lie in its images folder.
    auto body = std::make_unique<kit::ui::ImageView>(
        QMXCache::sharedInstance().cacheImg(QStringLiteral("images/activeMenuBodyImg.png")));
    body->setFrame(QRectF(0, kTopImageHeight, w, height - kTopImageHeight));
    add(std::move(body));

    auto makeButton = [this](const QString& title, const QColor& colour, double y, const QString& background, int tag) {
        auto button = std::make_unique<kit::ui::Button>(QRectF(kButtonX, y, kButtonWidth, kButtonHeight));
        button->setTitle(title);
        button->titleLabel()->setFont(kit::ui::systemFont(kFontSize));
        button->setTitleColor(colour);
        button->setBackgroundImage(kit::ui::Image::named(background));
        button->setTag(tag);
        buttons_.push_back(add(std::move(button)));
        return buttons_.back();
    };
    // The tag is the entry's index in menuDO_, which menuBtnPressed() uses to find the script.
    // With two entries the buttons start at 30 and 80, and cancel, with tag 2, at 50 * 2 + 40 =
    // 140.
    for (int i = 0; i < n; ++i) {
        kit::ui::Button* entry = makeButton(menuDO_->itemList()[static_cast<std::size_t>(i)].strItemName(), Qt::black,
                                            kRowPitch * i + kFirstButtonY, QStringLiteral("activeMenuFuncBtnImg.png"), i);
        taps_.push_back(entry->addTarget(kit::ui::ControlEvent::TouchUpInside, [this, entry](kit::ui::Control&) { menuBtnPressed(*entry); }));
    }
    kit::ui::Button* cancel = makeButton(QStringLiteral("取消"), Qt::white, kRowPitch * n + kCancelGap,
                                         QStringLiteral("activeMenuCnclBtnImg.png"), n);
    taps_.push_back(cancel->addTarget(kit::ui::ControlEvent::TouchUpInside, [this, cancel](kit::ui::Control&) { cancleBtnPressed(*cancel); }));
}

void QMXActiveMenuSheet::menuBtnPressed(kit::ui::Button& sender)
{
    const long tag = sender.tag();
    if (!menuDO_ || tag < 0 || tag >= static_cast<long>(menuDO_->itemList().size()))
        return;
    // Stored before the delegate is told, since the delegate reads it through selectedFuncName()
    // during the call.
    selectedFuncName_ = menuDO_->itemList()[static_cast<std::size_t>(tag)].strJSFunc();
    if (QMXActiveMenuSheetDelegate* d = delegate_.get())
        d->menuFuncBtnPressed();
}

void QMXActiveMenuSheet::cancleBtnPressed(kit::ui::Button&)
{
    if (QMXActiveMenuSheetDelegate* d = delegate_.get())
        d->menuCancelBtnPressed();
}

// Puts the sheet's bottom edge at 424, or 584 on the 4-inch screen, whatever its height: a height
// of 210 gives the centre 424 - 105 = 319 and a span from 214 to 424.
void QMXActiveMenuSheet::setShowPosition()
{
    const float h = static_cast<float>(frame().height());
    float y = kSheetBase + kShownOffset - h / 2;
    if (QMXDevice::screenIs4Inch())
        y += kTallShift;
    setCenter(QPointF(screenWidth() / 2, y));
}

// Puts the top edge at 468, or 628 on the 4-inch screen, so the whole sheet hangs below that line:
// a height of 210 gives the centre 573.
void QMXActiveMenuSheet::setHiddenPosition()
{
    const float h = static_cast<float>(frame().height());
    float y = kSheetBase + kHiddenOffset + h / 2;
    if (QMXDevice::screenIs4Inch())
        y += kTallShift;
    setCenter(QPointF(screenWidth() / 2, y));
}

// Slides the shield until its bottom edge is at 88 in the sheet's own coordinates. A shield 460
// high gets the centre 88 - 230 = -142 and reaches up to -372, far above the sheet.
void QMXActiveMenuSheet::showShieldView()
{
    kit::ui::View* shield = shieldView_;
    if (!shield)
        return;
    const double s = shield->frame().height();
    kit::ui::View::animate(kShowSeconds, 0, kit::ui::AnimationCurve::EaseIn,
                           [shield, s] { shield->setCenter(QPointF(kShieldCentreX, kShieldLine - s / 2)); });
}

// The reverse of showShieldView(): the shield's top edge goes to 88, so one 460 high gets the
// centre 318.
void QMXActiveMenuSheet::hiddenShieldView()
{
    kit::ui::View* shield = shieldView_;
    if (!shield)
        return;
    const double s = shield->frame().height();
    kit::ui::View::animate(kHideSeconds, 0, kit::ui::AnimationCurve::EaseIn,
                           [shield, s] { shield->setCenter(QPointF(kShieldCentreX, kShieldLine + s / 2)); });
}
