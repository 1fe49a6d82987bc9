/*
 * Builds the keyboard view from the settings held here and moves it between a place below the
 * screen and a frame chosen by screen height. initKembleKeboard has to run before setDefaultValue
 * has a view to work on; the view is owned here until it is taken and is reached through a weak
 * pointer afterwards. Showing a view starts a new entry on it, and confirming is left to the view,
 * with the result read back from KembleMemory.
 */
#include "kembleKeyBoard/kembleKeyBoard.h"

#include "kembleKeyBoard/KembleMemory.h"
#include "kembleKeyBoard/keyboardencrypt.h"

#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/TextField.h"

#include <QDateTime>

#include <array>
#include <cmath>

namespace {

// Target frames for one screen height: show1 uses `lower`, show2 uses `higher`, which sits 64 or
// 65 points further up.
struct ShowFrame {
    double screenHeight;
    QRectF lower;
    QRectF higher;
};

// The y of a new or dismissed view; it exceeds 736, the tallest screen in the table, so the view
// is out of sight there.
constexpr double kBelowScreen = 800;

const std::array<ShowFrame, 4>& showFrames()
{
    static const std::array<ShowFrame, 4> frames{{
        {480, QRectF(0, 216, 320, 264), QRectF(0, 151, 320, 264)},
        {568, QRectF(0, 304, 320, 264), QRectF(0, 240, 320, 264)},
        {667, QRectF(0, 374, 375, 293), QRectF(0, 310, 375, 293)},
        {736, QRectF(0, 408, 414, 330), QRectF(0, 344, 414, 330)},
    }};
    return frames;
}

// The current local time, 14 digits, on kit's clock and the profile's zone.
QString localTimeText()
{
    // The clock counts seconds and QDateTime takes milliseconds, so 1.5 becomes 1500.
    const double now = kit::core::RunLoop::main().clock().now();
    const auto date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now * 1000.0), Qt::UTC);
    return kit::core::DateFormat::format(date, QStringLiteral("yyyyMMddHHmmss"));
}

}  // namespace

// The stamp is taken once, here; views built later all get it unless setTime replaces it.
kembleKeyBoard::kembleKeyBoard() : time_(localTimeText()) {}

kembleKeyBoard::~kembleKeyBoard() = default;

void kembleKeyBoard::initKembleKeboard()
{
    const double w = std::trunc(kit::core::Device::profile().screenWidth);
    // The height is 0.825 of the width, 264 for a width of 320; show later sets a frame from the
    // table instead.
    owned_ = std::make_unique<KembleView>(QRectF(0, kBelowScreen, w, w * 0.825), w, false, randomLetter_,
                                          randomNumber_, randomSpecial_, encrypt_, maxLen_, minLen_,
                                          needHighlighted_, time_, keyboardtyp_, showStyal_);
    view_ = owned_->weak();
}

void kembleKeyBoard::setDefaultValue(const QString& amount)
{
    KembleView* view = myKeyboardView();
    if (!view)
        return;
    // The amount keys work on `gold` while the user sees the field, so both have to be set
    // together.
    view->setGold(amount);
    if (view->inputfield())
        view->inputfield()->setText(amount);
}

void kembleKeyBoard::show1(KembleView* view) { show(view, false); }
void kembleKeyBoard::show2(KembleView* view) { show(view, true); }

void kembleKeyBoard::show(KembleView* view, bool higher)
{
    dissMissSystemKeyboard();
    if (!view)
        return;
    // Nothing of an earlier entry leaks into this one.
    view->beginEntry();
    const double h = kit::core::Device::profile().screenHeight;
    // Heights are matched exactly: on a 667 point screen show1 moves the view to y 374 and show2
    // to y 310.
    for (const ShowFrame& f : showFrames())
        if (f.screenHeight == h) {
            const QRectF target = higher ? f.higher : f.lower;
            kit::ui::View::animate(kAnimationDuration, [view, target] { view->setFrame(target); });
            return;
        }
}

void kembleKeyBoard::dissMissSystemKeyboard()
{
    // The pointers are weak, so a field destroyed since addTextfield is skipped by the cast.
    for (const auto& field : arr_)
        if (auto* f = dynamic_cast<kit::ui::TextField*>(field.get()))
            f->resignFirstResponder();
}

void kembleKeyBoard::addTextfield(const std::vector<kit::ui::TextField*>& fields)
{
    arr_.clear();
    for (kit::ui::TextField* f : fields)
        if (f)
            arr_.push_back(f->weak());
}

void kembleKeyBoard::dissMiss(KembleView* view)
{
    if (!view)
        return;
    const double height = kit::core::Device::profile().screenHeight > 480 ? 370 : 300;
    kit::ui::View::animate(kAnimationDuration,
                           [view, height] { view->setFrame(QRectF(0, kBelowScreen, 320, height)); });
}

void kembleKeyBoard::dissMisskeyboard(KembleView* view)
{
    if (!view)
        return;
    dissMiss(view);
    view->jiami();
}

// The result comes before the length, but either can be absent, so check the list's size before
// reading by position.
QStringList kembleKeyBoard::getPasswordAndLength()
{
    QStringList out;
    if (auto r = KembleMemory::result())
        out << *r;
    if (auto l = KembleMemory::length())
        out << *l;
    return out;
}
