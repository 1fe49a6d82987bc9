/*
 * Draws the on-screen keyboard at one of three fixed widths and runs its entry from first key to
 * hand-over. The constructor builds a frame, one pad and a display field. On the text keyboards a
 * key's tag goes to keyboardencrypt, which holds the characters, and the field and KembleMemory
 * grow only once it accepts. The amount keyboard skips that holder for its digits and edits the
 * plain string gold_. Confirm passes through jiami(), which hands over at most once until
 * beginEntry() clears handedOver_.
 */
#include "kembleKeyBoard/KembleView.h"

#include "kembleKeyBoard/KembleMemory.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "kembleKeyBoard/keyboardencrypt.h"

#include "kit/core/Device.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Types.h"

#include <array>
#include <memory>

using kit::ui::Button;
using kit::ui::ControlEvent;
using kit::ui::ImageView;
using kit::ui::TextField;

namespace {

// Frames in points, by width: 320, 375, 414.
struct R {
    double x, y, w, h;
    QRectF rect() const { return {x, y, w, h}; }
};
using ByWidth = std::array<R, 3>;

// One row of character keys: key i starts at x0 + i * dx, and its size comes from kCharKey. The
// tenth key of the top row at 320 starts at 2 + 9 * 32 = 290.
struct Row {
    double x0, dx, y;
    int count;
};
struct Grid {
    double x0, dx, y0, dy, w, h;
};

// The frame shared by the text keyboards.
constexpr ByWidth kTopBar{{{0, 20, 320, 40}, {0, 35, 375, 46}, {0, 55, 414, 51}}};
// Each height is the width times 0.825 (320 gives 264), the same product buildFrame() uses for the
// image inside, so the two must change together.
constexpr ByWidth kBackground{{{0, 55, 320, 264}, {0, 75, 375, 309.375}, {0, 100, 414, 341.55}}};
constexpr ByWidth kLogo{{{10, 7, 20, 20}, {18, 8, 26, 26}, {15, 6, 30, 30}}};
constexpr R kSinglePadLogo320{10, 5, 20, 20};
constexpr ByWidth kClose{{{281, 4, 30, 26}, {328, 4, 36, 32}, {365, 4, 40, 36}}};
// In the bar's coordinates, and larger than the button: at 320 the button spans x 281 to 311 and
// the area 270 to 320, starting 10 points above the bar.
constexpr ByWidth kCloseArea{{{270, -10, 50, 45}, {310, -10, 65, 45}, {340, -10, 74, 50}}};
// At 414 the field sits in the bar.
constexpr ByWidth kField{{{40, 27, 230, 21}, {50, 41, 270, 26}, {55, 8, 300, 27}}};

// Letters and symbols pads.
constexpr ByWidth kLettersPad{{{0, 58, 320, 680}, {0, 80, 375, 680}, {0, 88, 414, 680}}};
constexpr ByWidth kSymbolsPad{{{0, 58, 320, 620}, {0, 80, 375, 620}, {0, 88, 414, 620}}};
constexpr std::array<QSizeF, 3> kCharKey{{{31, 51}, {37, 54}, {43, 61}}};
// The counts of a width must add up to kLetterCount (10 + 9 + 7 = 26), because tags run on from
// row to row and title() looks up that many.
constexpr std::array<std::array<Row, 3>, 3> kLetterRows{{
    {{{2, 32, 0, 10}, {20, 32, 53, 9}, {52, 32, 108, 7}}},
    {{{3, 37, 1, 10}, {23, 37, 55, 9}, {62, 37, 111, 7}}},
    {{{2, 41, 15, 10}, {23, 41, 71, 9}, {64, 41, 129, 7}}},
}};
// Here the counts add up to kSymbolCount: 10 + 9 + 9 = 28.
constexpr std::array<std::array<Row, 3>, 3> kSymbolRows{{
    {{{2, 32, 0, 10}, {20, 32, 53, 9}, {20, 32, 108, 9}}},
    {{{3, 37, 1, 10}, {23, 37, 55, 9}, {23, 37, 111, 9}}},
    {{{2, 41, 15, 10}, {23, 41, 71, 9}, {23, 41, 129, 9}}},
}};
constexpr ByWidth kShift{{{1, 111, 43, 49}, {4, 113, 52, 55}, {1, 132, 53, 60}}};
constexpr ByWidth kLettersDelete{{{276, 112, 43, 46}, {322, 114, 51, 51}, {354, 134, 54, 56}}};
constexpr ByWidth kLettersSpace{{{86, 164, 160, 42}, {100, 167, 184, 45}, {97, 194, 215, 46}}};
constexpr ByWidth kLettersToSymbols{{{45, 162, 44, 44}, {53, 166, 48, 49}, {52, 194, 47, 48}}};
constexpr ByWidth kToDigits{{{2, 164, 43, 40}, {5, 168, 46, 46}, {5, 196, 47, 44}}};
constexpr ByWidth kCharConfirm{{{244, 164, 74, 39}, {282, 169, 92, 42}, {310, 194, 100, 45}}};
constexpr ByWidth kSymbolsDelete{{{196, 164, 50, 41}, {226, 167, 60, 45}, {250, 194, 65, 46}}};
constexpr ByWidth kSymbolsSpace{{{89, 164, 110, 42}, {100, 168, 130, 45}, {97, 196, 158, 45}}};
constexpr ByWidth kSymbolsToLetters{{{45, 163, 44, 41}, {55, 167, 46, 46}, {52, 196, 47, 43}}};

// Digits pad; the amount keyboard shares its grid.
constexpr ByWidth kDigitsPad{{{0, 60, 320, 680}, {0, 80, 375, 680}, {0, 88, 414, 680}}};
constexpr std::array<Grid, 3> kGrid{{{1, 106, 0, 52, 104, 48}, {1, 125, 3, 53, 120, 50}, {4, 138, 18, 57, 130, 52}}};
constexpr ByWidth kGridBottom{{{107, 156, 104, 46}, {126, 164, 120, 47}, {142, 192, 130, 48}}};
constexpr ByWidth kGridDelete{{{1, 157, 56, 44}, {1, 163, 62, 48}, {3, 192, 65, 48}}};
constexpr ByWidth kDigitsToLetters{{{56, 159, 50, 40}, {65, 165, 53, 45}, {72, 194, 62, 43}}};
constexpr ByWidth kGridConfirm{{{210, 156, 108, 45}, {246, 162, 128, 46}, {275, 191, 136, 46}}};

// Amount keyboard.
constexpr ByWidth kMoneyTopBar{{{0, 20, 320, 40}, {0, 35, 375, 46}, {0, 56, 414, 51}}};
constexpr ByWidth kMoneyBackground{{{0, 55, 320, 264}, {0, 79, 375, 309.375}, {0, 100, 414, 341.55}}};
constexpr ByWidth kMoneyLogo{{{10, 5, 20, 20}, {15, 10, 28, 28}, {15, 6, 30, 30}}};
constexpr ByWidth kMoneyClose{{{281, 4, 30, 26}, {324, 5, 35, 35}, {365, 4, 40, 36}}};
constexpr R kMoneyCloseArea320{270, -10, 50, 45};
// At 375 and 414 the field sits in the bar.
constexpr ByWidth kMoneyField{{{40, 27, 230, 21}, {55, 10, 260, 26}, {55, 8, 300, 27}}};
constexpr ByWidth kMoneyPad{{{0, 60, 320, 680}, {0, 82, 375, 680}, {0, 88, 414, 680}}};
constexpr ByWidth kMoneyPoint{{{56, 159, 50, 45}, {65, 165, 58, 49}, {70, 194, 64, 48}}};

constexpr int kWidths[3] = {320, 375, 414};

// addKey() wires a key by these tags and functionKey() acts on them. The delete tag is also
// written out as the string "52" in functionKey(), so the two must agree.
constexpr long kShiftTag = 51;
constexpr long kDeleteTag = 52;
constexpr long kSpaceTag = 53;
constexpr long kConfirmTag = 54;
// A key's tag is its base plus its index: letters 100 to 125, symbols 300 to 327, digits 400 to
// 409, amounts 1001 to 1010. The ranges must stay apart because keys are found with viewWithTag(),
// and the first three are also what the holder receives to look up a character.
constexpr long kLetterBase = 100;
constexpr long kSymbolBase = 300;
constexpr long kDigitBase = 400;
constexpr long kAmountBase = 1001;
constexpr int kLetterCount = 26;
constexpr int kSymbolCount = 28;
constexpr int kDigitCount = 10;

// Key i of a 3 by 3 grid with its tenth key below the middle column.
QRectF gridKeyFrame(int wi, int i)
{
    // At 320, key 4 is in column 1 and row 1, so it starts at x 1 + 106 = 107 and y 0 + 52 = 52.
    // Key 9 takes the separate bottom frame.
    const Grid& g = kGrid[wi];
    return i < 9 ? QRectF(g.x0 + (i % 3) * g.dx, g.y0 + (i / 3) * g.dy, g.w, g.h) : kGridBottom[wi].rect();
}

int widthIndex(double width)
{
    // The fraction is cut off, so 375.5 counts as 375, but the whole number must match exactly.
    const int w = static_cast<int>(width);
    for (int i = 0; i < 3; ++i)
        if (kWidths[i] == w)
            return i;
    // No layout for this width: build() then adds nothing and switchTo() returns at once.
    return -1;
}

// The shift key's frame follows the screen height, not the built width.
int heightIndex()
{
    const double h = kit::core::Device::profile().screenHeight;
    if (h == 480 || h == 568)
        return 0;
    if (h == 667)
        return 1;
    if (h == 736)
        return 2;
    // For any other height shift() returns before it changes the case or the key's picture.
    return -1;
}

QColor keyTitleColour() { return KembleView::colorWithR(2, 2, 2, 1); }

// The stored layout as a list of characters; letters come wrapped in a list.
QStringList layoutChars(const QVariantList& layout, bool nested)
{
    // A nested layout such as [["q", "w"]] yields q and w. The empty check keeps front() from
    // being called on an empty list; the result is then no characters, and title() leaves the keys
    // blank.
    const QVariantList entries = nested ? (layout.isEmpty() ? QVariantList() : layout.front().toList()) : layout;
    QStringList out;
    for (const QVariant& v : entries)
        out << v.toString();
    return out;
}

std::unique_ptr<kit::ui::View> makeBar(const QRectF& frame)
{
    auto bar = std::make_unique<kit::ui::View>(frame);
    bar->setBackgroundColor(KembleView::colorWithR(240, 240, 240, 1));
    return bar;
}

// The grey area behind the keys: a view filled by an image view.
std::unique_ptr<kit::ui::View> makeBackground(const QRectF& frame, const QSizeF& fill)
{
    auto background = std::make_unique<kit::ui::View>(frame);
    auto image = std::make_unique<ImageView>(QRectF(QPointF(0, 0), fill));
    image->setBackgroundColor(KembleView::colorWithR(209, 213, 219, 1));
    background->addSubview(std::move(image));
    return background;
}

std::unique_ptr<ImageView> makeLogo(const QRectF& frame)
{
    auto logo = std::make_unique<ImageView>(kit::ui::Image::named(QStringLiteral("加载0_03.png")));
    logo->setFrame(frame);
    return logo;
}

std::unique_ptr<Button> makeCloseButton(const QRectF& frame)
{
    auto close = std::make_unique<Button>(frame);
    close->setImage(kit::ui::Image::named(QStringLiteral("quxiao.png")));
    return close;
}

// The display field: white, rounded, not for touches; masked unless told.
std::unique_ptr<TextField> makeField(const QRectF& frame, bool secure)
{
    auto field = std::make_unique<TextField>(frame);
    field->setBackgroundColor(Qt::white);
    field->layer().setBorderWidth(1);
    field->layer().setBorderColor(KembleView::colorWithR(190, 190, 190, 1));
    field->layer().setCornerRadius(5);
    // With touches off, the text can change only through the pad's keys, which keeps it in step
    // with what the holder or gold_ has.
    field->setUserInteractionEnabled(false);
    // The 21-point field at 320 gets the 14-point font; the taller ones, 26 points and up, get 17.
    field->setFont(kit::ui::systemFont(frame.height() > 22 ? 17 : 14));
    field->setSecureTextEntry(secure);
    return field;
}

void fillFromPasskey(TextField& field)
{
    // No mask and an empty mask are treated alike: the field is left as it was made.
    if (auto mask = KembleMemory::passkey(); mask && !mask->isEmpty())
        field.setText(*mask);
}

}  // namespace

QColor KembleView::colorWithR(int r, int g, int b, double alpha)
{
    // Channels run from 0 to 255 and are scaled down, so 240 becomes about 0.94; alpha is already
    // 0 to 1 and passes unscaled.
    QColor c;
    c.setRgbF(static_cast<float>(r / 255.0), static_cast<float>(g / 255.0), static_cast<float>(b / 255.0),
              static_cast<float>(alpha));
    return c;
}

KembleView::KembleView(const QRectF& frame, double size, bool /*keyBoardStyle*/, bool isRandomLetter,
                       bool isRandomNumber, bool isRandomSpecial, bool isEncrypt, int maxLen, int minLen,
                       bool highlighted, const QString& time, int tp, int showStyle)
    : View(frame),
      w_(size),
      isHighlighted_(highlighted),
      randomLetter_(isRandomLetter),
      randomNumber_(isRandomNumber),
      randomSpecial_(isRandomSpecial),
      encrypt_(isEncrypt),
      type_(tp),
      showStyal_(showStyle),
      max_(maxLen),
      min_(minLen)
{
    // Reads type_, showStyal_, encrypt_ and the random flags, so those must be set in the
    // initializer list. It also comes before clearPasskey(), since the fields are filled from the
    // remembered mask while they are built.
    build(static_cast<int>(size));
    setUserInteractionEnabled(true);
    keyboardencrypt::init_keyboardencrypt();
    KembleMemory::clearPasskey();
    // A null time becomes an empty, non-null string.
    timeStr_ = time.isNull() ? QString(QLatin1String("")) : time;
    // Either limit being 0 replaces both: 12 and 0 give "20" and "6". These strings go to the
    // holder at confirm; typing itself is checked against max_.
    if (maxLen != 0 && minLen != 0) {
        maxLen_ = QString::number(maxLen);
        minLen_ = QString::number(minLen);
    } else {
        maxLen_ = QStringLiteral("20");
        minLen_ = QStringLiteral("6");
    }
}

KembleView::~KembleView() = default;

// --- construction ---

void KembleView::build(int width)
{
    // An unknown width or type leaves the view without pad or field, the case in which
    // characterKey() and functionKey() find no inputfield_ and return.
    const int wi = widthIndex(width);
    if (wi < 0 || type_ < Password || type_ > Symbol)
        return;
    switch (type_) {
    case Password:
        // The frame has to come first: it adds the bar as subview 0, which is where the field goes
        // at 414. That is why the field's y is 8 there, counted from the bar, but 27 and 41 at the
        // narrower widths, counted from the keyboard.
        buildFrame(wi, false);
        // A start style of 1 opens on digits, 2 on symbols, and any other value on letters; the
        // title() call below must choose the same pad.
        buildPad(showStyal_ == 1 ? PadKind::Digits : showStyal_ == 2 ? PadKind::Symbols : PadKind::Letters, wi);
        buildField(kField[wi].rect(), wi == 2 ? subviewAt(0) : this, true);
        title(showStyal_ == 1 ? PadKind::Digits : showStyal_ == 2 ? PadKind::Symbols : PadKind::Letters);
        return;
    case Amount:
        buildMoneyKeyboard(wi);
        return;
    default: {
        if (wi == 1)
            buildFirstFrame375();
        buildFrame(wi, true);
        // Only Number, Letter and Symbol get here, since the range check above has turned away
        // other values.
        const PadKind kind = type_ == Number ? PadKind::Digits : type_ == Letter ? PadKind::Letters : PadKind::Symbols;
        buildPad(kind, wi);
        // At 414 the field sits in the bar, the frame's first view.
        buildField(kField[wi].rect(), wi == 2 ? subviewAt(0) : this, wi == 2);
        title(kind);
        return;
    }
    }
}

// At 375 the single-pad keyboards first lay a frame of their own that the
// builder's frame covers, all but a strip of the bar.
void KembleView::buildFirstFrame375()
{
    addSubview(makeBackground(QRectF(0, 40, 375, 309.375), QSizeF(375, 309.375)));
    // This bar spans y 30 to 76.875 and the builder's bar 35 to 81, so the strip from 30 to 35 is
    // what stays in view.
    addSubview(makeBar(QRectF(0, 30, 375, 46.875)));
    // Held in a local and not in inputfield_, so typing never changes this field; it shows the
    // mask as it was when the view was built.
    auto field = makeField(type_ == Number ? QRectF(53, 38, 265, 29) : QRectF(10, 38, 355, 29), !encrypt_);
    fillFromPasskey(*field);
    addSubview(std::move(field));
    if (type_ != Number)
        return;
    addSubview(makeLogo(QRectF(11, 40, 28, 28)));
    // The button has no action of its own. The area added after it, x 315 to 375 and y 25 to 75,
    // covers it and does the closing.
    addSubview(makeCloseButton(QRectF(325, 35, 40, 36)));
    addCloseArea(this, QRectF(315, 25, 60, 50));
}

void KembleView::buildFrame(int wi, bool singlePad)
{
    auto bar = makeBar(kTopBar[wi].rect());
    bar->addSubview(makeLogo(singlePad && wi == 0 ? kSinglePadLogo320.rect() : kLogo[wi].rect()));
    auto close = makeCloseButton(kClose[wi].rect());
    // At 414 only the close area has an action. These subscriptions stay in frameTargets_ because
    // the frame is not rebuilt, whereas the pad keys' subscriptions are kept in their Pad and
    // cleared with it.
    if (wi < 2)
        frameTargets_.push_back(close->addTarget(ControlEvent::TouchUpInside, [this](kit::ui::Control&) { cancelBtn(); }));
    bar->addSubview(std::move(close));
    addCloseArea(bar.get(), kCloseArea[wi].rect());
    addSubview(std::move(bar));
    addSubview(makeBackground(kBackground[wi].rect(), QSizeF(kWidths[wi], kWidths[wi] * 0.825)));
}

void KembleView::buildField(const QRectF& frame, View* parent, bool fromPasskey)
{
    // The field is masked only on a text keyboard with encrypt_ off; amounts and plain mode show
    // their text.
    auto field = makeField(frame, type_ != Amount && !encrypt_);
    if (fromPasskey)
        fillFromPasskey(*field);
    // The parent view owns the field; inputfield_ is a plain pointer to it.
    inputfield_ = parent->add(std::move(field));
}

// An invisible area over the close button; a touch down closes.
void KembleView::addCloseArea(View* parent, const QRectF& frame)
{
    auto area = std::make_unique<Button>(frame);
    frameTargets_.push_back(area->addTarget(ControlEvent::TouchDown, [this](kit::ui::Control&) { cancelBtn(); }));
    parent->addSubview(std::move(area));
}

KembleView::Pad& KembleView::pad(PadKind kind)
{
    switch (kind) {
    case PadKind::Letters:
        return lowView_;
    case PadKind::Digits:
        return numView_;
    case PadKind::Symbols:
        break;
    }
    return punView_;
}

void KembleView::removePad(PadKind kind)
{
    Pad& p = pad(kind);
    // Subscriptions are dropped while the keys they belong to still exist. The null view set at
    // the end is what title(), titleCapitals() and shift() test to skip a pad that is not there,
    // and calling this twice does no harm.
    p.targets.clear();
    if (p.view)
        p.view->removeFromSuperview();
    p.view = nullptr;
}

Button* KembleView::addKey(View* parent, const QRectF& frame, long tag, const QString& image, bool dims,
                           std::vector<kit::core::Subscription>& targets)
{
    auto key = std::make_unique<Button>(frame);
    key->setTag(tag);
    key->setBackgroundImage(kit::ui::Image::named(image));
    key->setAdjustsImageWhenHighlighted(dims);
    // The parent owns the key; the returned pointer is good only until the pad is removed.
    Button* raw = parent->add(std::move(key));
    // Just the four function tags get an action here. Character keys and pad switches, which have
    // tag 0, are wired by the caller.
    if (tag == kShiftTag || tag == kDeleteTag || tag == kSpaceTag || tag == kConfirmTag)
        targets.push_back(raw->addTarget(ControlEvent::TouchUpInside,
                                         [this, tag](kit::ui::Control&) { functionKey(tag); }));
    return raw;
}

void KembleView::addLongPressClear(Button* key)
{
    auto press = std::make_unique<kit::ui::LongPressGestureRecognizer>(
        [this](kit::ui::GestureRecognizer&) { btnLong(); });
    // Holding for half a second clears the whole entry through btnLong(); a tap takes the key's
    // own action and removes one character.
    press->setMinimumPressDuration(0.5);
    key->addGestureRecognizer(std::move(press));
}

void KembleView::buildPad(PadKind kind, int wi)
{
    // Any pad of the same kind goes first, so that a rebuild does not leave two sets of keys with
    // the same tags.
    removePad(kind);
    Pad& p = pad(kind);
    const ByWidth& padFrame = kind == PadKind::Letters ? kLettersPad : kind == PadKind::Digits ? kDigitsPad : kSymbolsPad;
    auto view = std::make_unique<View>(padFrame[wi].rect());
    // The plain pointer stays valid when the unique_ptr is moved into the view tree at the end;
    // the lambdas below add their keys through it.
    View* v = view.get();
    const bool small = wi == 0;
    const auto confirmKey = [&](const QRectF& frame, bool charPad) {
        Button* key = addKey(v, frame, kConfirmTag, QStringLiteral("确定.png"), small, p.targets);
        key->setTitle(QStringLiteral("确 定"));
        key->setTitleColor(Qt::white);
        if (small && charPad)
            key->titleLabel()->setFont(kit::ui::systemFont(14));
    };
    // When not wired, the key is drawn but does nothing, which is how a single-pad keyboard stays
    // on its one pad.
    const auto switchKey = [&](const QRectF& frame, const QString& image, bool wired, PadKind to) {
        Button* key = addKey(v, frame, 0, image, true, p.targets);
        if (wired)
            p.targets.push_back(key->addTarget(ControlEvent::TouchUpInside,
                                               [this, to](kit::ui::Control&) { switchTo(to); }));
    };
    const auto spaceKey = [&](const QRectF& frame) {
        Button* key = addKey(v, frame, kSpaceTag, QStringLiteral("kongge1.png"), isHighlighted_, p.targets);
        key->setTitle(QStringLiteral("space"));
        key->setTitleColor(Qt::black);
    };
    const auto charRows = [&](const std::array<Row, 3>& rows, long base, int code, const QString& image) {
        // The tag is not reset between rows. At 320 the fourth key of the second letter row gets
        // tag 100 + 10 + 3 = 113 and starts at x 20 + 3 * 32 = 116.
        long tag = base;
        for (const Row& row : rows)
            for (int i = 0; i < row.count; ++i, ++tag) {
                Button* key = addKey(v, QRectF(QPointF(row.x0 + i * row.dx, row.y), kCharKey[wi]), tag, image,
                                     isHighlighted_, p.targets);
                // The case is read when the key is touched, not when the pad is built, so the same
                // key sends code 13 for small letters and 14 for capitals. Symbols always send 15.
                p.targets.push_back(key->addTarget(ControlEvent::TouchDown, [this, tag, code](kit::ui::Control&) {
                    characterKey(tag, code == 13 && cap_ ? 14 : code);
                }));
            }
    };

    switch (kind) {
    case PadKind::Letters: {
        // A new letters pad starts in small letters, matching the shift picture set below.
        cap_ = false;
        charRows(kLetterRows[wi], kLetterBase, 13, QStringLiteral("字母按键.png"));
        addKey(v, kShift[wi].rect(), kShiftTag, QStringLiteral("小写键盘切换.png"), true, p.targets);
        addLongPressClear(addKey(v, kLettersDelete[wi].rect(), kDeleteTag, QStringLiteral("删除.png"), true, p.targets));
        spaceKey(kLettersSpace[wi].rect());
        switchKey(kLettersToSymbols[wi].rect(), QStringLiteral("pun.png"), type_ != Letter, PadKind::Symbols);
        switchKey(kToDigits[wi].rect(), QStringLiteral("num.png"), type_ != Letter, PadKind::Digits);
        confirmKey(kCharConfirm[wi].rect(), true);
        break;
    }
    case PadKind::Digits: {
        for (int i = 0; i < kDigitCount; ++i) {
            const long tag = kDigitBase + i;
            Button* key = addKey(v, gridKeyFrame(wi, i), tag, QStringLiteral("kongge1.png"), isHighlighted_, p.targets);
            // Digits use code 16 and, like the other character keys, act on touch down; the
            // function keys wait for the touch to end inside.
            p.targets.push_back(
                key->addTarget(ControlEvent::TouchDown, [this, tag](kit::ui::Control&) { characterKey(tag, 16); }));
        }
        addLongPressClear(addKey(v, kGridDelete[wi].rect(), kDeleteTag, QStringLiteral("删除.png"), true, p.targets));
        switchKey(kDigitsToLetters[wi].rect(), QStringLiteral("char.png"), type_ != Number, PadKind::Letters);
        confirmKey(kGridConfirm[wi].rect(), false);
        break;
    }
    case PadKind::Symbols: {
        charRows(kSymbolRows[wi], kSymbolBase, 15, QStringLiteral("字母按键.png"));
        addLongPressClear(addKey(v, kSymbolsDelete[wi].rect(), kDeleteTag, QStringLiteral("删除.png"), true, p.targets));
        spaceKey(kSymbolsSpace[wi].rect());
        switchKey(kSymbolsToLetters[wi].rect(), QStringLiteral("char.png"), type_ != Symbol, PadKind::Letters);
        switchKey(kToDigits[wi].rect(), QStringLiteral("num.png"), type_ != Symbol, PadKind::Digits);
        confirmKey(kCharConfirm[wi].rect(), true);
        break;
    }
    }
    // Below the field, which is added after the first pad.
    if (inputfield_ && inputfield_->superview() == this)
        p.view = insertSubviewBelow(std::move(view), inputfield_);
    else
        p.view = addSubview(std::move(view));
}

// Titles the pad's keys from a new layout the holder stores for the tags.
void KembleView::title(PadKind kind)
{
    Pad& p = pad(kind);
    if (!p.view)
        return;
    QStringList chars;
    long base = 0;
    int count = 0;
    switch (kind) {
    case PadKind::Letters:
        // The flag chooses which holder call supplies the layout. Titles must come from that same
        // call, because the holder turns a tag back into a character by the layout it stored.
        chars = layoutChars(randomLetter_ ? keyboardencrypt::creatLowCharArray() : keyboardencrypt::creat_LowCharArray(),
                            true);
        base = kLetterBase;
        count = kLetterCount;
        // Reset together with the small-letter layout; a stale true would make characterKey() send
        // code 14 for keys titled with small letters.
        cap_ = false;
        break;
    case PadKind::Digits:
        chars = layoutChars(randomNumber_ ? keyboardencrypt::creatNumCharArray() : keyboardencrypt::creat_NumCharArray(),
                            false);
        base = kDigitBase;
        count = kDigitCount;
        break;
    case PadKind::Symbols:
        chars = layoutChars(
            randomSpecial_ ? keyboardencrypt::creatPunCharArray() : keyboardencrypt::creat_PunCharArray(), false);
        base = kSymbolBase;
        count = kSymbolCount;
        break;
    }
    for (int i = 0; i < count; ++i) {
        auto* key = dynamic_cast<Button*>(p.view->viewWithTag(base + i));
        if (!key)
            continue;
        // A layout shorter than the pad leaves the remaining keys blank instead of reading past
        // its end.
        key->setTitle(i < chars.size() ? chars[i] : QString());
        key->setTitleColor(keyTitleColour());
        key->titleLabel()->setFont(kit::ui::systemFont(22));
        if (kind == PadKind::Letters)
            key->setContentEdgeInsets({0, -2, -6, 0});
    }
}

void KembleView::titleCapitals()
{
    if (!lowView_.view)
        return;
    const QStringList chars = layoutChars(
        randomLetter_ ? keyboardencrypt::creatCapCharArray() : keyboardencrypt::creat_CapCharArray(), true);
    for (int i = 0; i < kLetterCount; ++i)
        if (auto* key = dynamic_cast<Button*>(lowView_.view->viewWithTag(kLetterBase + i)))
            key->setTitle(i < chars.size() ? chars[i] : QString());
    // From here on the letter keys send code 14. With no letters pad the method has already
    // returned and cap_ is unchanged.
    cap_ = true;
}

// --- keys of the text keyboards ---

void KembleView::appendMask(const QString& shown)
{
    // Callers come here only after the holder has accepted the character. The listener gets 1 and
    // just the added text, while password_ and KembleMemory take the whole field.
    inputfield_->setText(inputfield_->text() + shown);
    password_ = inputfield_->text();
    if (cilckBlock_)
        cilckBlock_(1, shown);
    KembleMemory::setPasskey(inputfield_->text());
}

void KembleView::characterKey(long tag, int code)
{
    // At the limit the tap is dropped before the holder hears of it; with max_ 6 and six
    // characters shown, a seventh goes nowhere.
    if (!inputfield_ || inputfield_->text().size() >= max_)
        return;
    // The mask grows only with a character the holder took, so the two
    // never disagree on the length.
    if (keyboardencrypt::getYouButtonIndex(QString::number(tag), code) != 0)
        return;
    appendMask(shownFor(tag));
}

QString KembleView::shownFor(long tag)
{
    // In code terms encrypt_ true means plain display: the real character is shown. False gives a
    // star per key.
    if (!encrypt_)
        return QStringLiteral("*");
    // The title comes from the holder's layout, so it is the character typed.
    const auto* key = dynamic_cast<Button*>(viewWithTag(tag));
    return key ? key->titleForState(kit::ui::ControlState::Normal) : QStringLiteral("*");
}

void KembleView::functionKey(long tag)
{
    if (!inputfield_)
        return;
    switch (tag) {
    case kDeleteTag: {
        // The holder is told first, even when the field is already empty, and with the same tag
        // and code whichever pad is up.
        keyboardencrypt::functionClick(QStringLiteral("52"), 13);
        QString text = inputfield_->text();
        if (text.isEmpty())
            return;
        text.chop(1);
        KembleMemory::setPasskey(text);
        inputfield_->setText(text);
        password_ = text;
        // Reports what is left after the deletion: "***" becomes a length of 2 and "**". Nothing
        // is reported for an empty field.
        if (cancleBlock_)
            cancleBlock_(text.size(), text);
        return;
    }
    case kSpaceTag:
        if (inputfield_->text().size() >= max_)
            return;
        // Space has no key in a stored layout: 190 lies outside the pads' tag ranges and goes with
        // the symbols code, even from the letters pad. As with other characters, anything but 0
        // means it was not taken.
        if (keyboardencrypt::getYouButtonIndex(QStringLiteral("190"), 15) != 0)
            return;
        appendMask(encrypt_ ? QStringLiteral(" ") : QStringLiteral("*"));
        return;
    case kConfirmTag:
        confirmAndClose();
        return;
    case kShiftTag:
        shift();
        return;
    default:
        return;
    }
}

void KembleView::shift()
{
    const int hi = heightIndex();
    if (hi < 0 || !lowView_.view)
        return;
    auto* key = dynamic_cast<Button*>(lowView_.view->viewWithTag(kShiftTag));
    if (!key)
        return;
    key->setFrame(kShift[hi].rect());
    // cap_ is not flipped here; titleCapitals() sets it and title() clears it. Both fetch a layout
    // again, so each shift retitles all the letters.
    if (!cap_) {
        titleCapitals();
        key->setBackgroundImage(kit::ui::Image::named(QStringLiteral("大写键盘切换.png")));
    } else {
        title(PadKind::Letters);
        key->setBackgroundImage(kit::ui::Image::named(QStringLiteral("小写键盘切换.png")));
    }
}

void KembleView::switchTo(PadKind kind)
{
    const int wi = widthIndex(w_);
    if (wi < 0)
        return;
    // Just one pad stays in the view. The field and the holder are left alone, so an entry carries
    // on from one pad to the next.
    for (PadKind other : {PadKind::Letters, PadKind::Digits, PadKind::Symbols})
        if (other != kind)
            removePad(other);
    buildPad(kind, wi);
    title(kind);
}

void KembleView::btnLong()
{
    // Shared by the text and amount keyboards, so it empties the holder, the mask, gold_ and both
    // amount flags. Unlike cancelBtn(), it keeps the keyboard open and reports the emptied entry
    // to the listener.
    keyboardencrypt::functionClick(QStringLiteral("233"), 14);
    KembleMemory::clearPasskey();
    keyboardencrypt::cancel();
    if (inputfield_)
        inputfield_->setText(QString());
    gold_.clear();
    password_.clear();
    if (cancleBlock_)
        cancleBlock_(0, QString());
    dio_ = false;
    moneybtn_ = false;
}

void KembleView::confirmAndClose()
{
    // The result is handed over before the view is dismissed, so the listener runs while the
    // keyboard still exists.
    jiami();
    kembleKeyBoard::dissMiss(this);
}

void KembleView::cancelBtn()
{
    // Closing drops the entry: nothing typed survives it and nothing is
    // handed over for this show.
    keyboardencrypt::cancel();
    KembleMemory::clearPasskey();
    if (inputfield_)
        inputfield_->setText(QString());
    password_.clear();
    gold_.clear();
    dio_ = false;
    moneybtn_ = false;
    // Set before dissMiss(), so a jiami() call from here on returns without handing anything over.
    handedOver_ = true;
    kembleKeyBoard::dissMiss(this);
}

void KembleView::beginEntry()
{
    KembleMemory::clearPasskey();
    password_.clear();
    keyboardencrypt::cancel();
    if (inputfield_)
        inputfield_->setText(QString());
    // Confirm and cancel both leave this true; without clearing it, a keyboard shown again would
    // ignore its confirm key.
    handedOver_ = false;
}

// --- confirm ---

void KembleView::jiami()
{
    if (handedOver_)
        return;
    if (type_ == Amount)
        confirmAmount();
    else
        confirmText();
}

void KembleView::confirmText()
{
    // The length is taken from the shown text, one character per accepted key, and is kept for the
    // callback after the pads are retitled.
    const int length = inputfield_ ? static_cast<int>(inputfield_->text().size()) : 0;
    // A local copy is passed, so timeStr_ stays as it was for the next confirm.
    QString time = timeStr_;
    QString result = keyboardencrypt::gFunctionOnClickEvent(inputfield_ ? inputfield_->text() : QString(), maxLen_,
                                                            minLen_, time);
    // Null becomes empty, so the record in KembleMemory and the listener get a non-null string.
    if (result.isNull())
        result = QLatin1String("");
    KembleMemory::setResult(result, QString::number(length));
    // New layouts are fetched only after the result has been taken from the holder.
    fanhuisuiji();
    handedOver_ = true;
    // Plain mode hands over the typed text; the record stays in memory.
    if (returnBlock_)
        returnBlock_(length, encrypt_ ? (inputfield_ ? inputfield_->text() : QString()) : result);
}

void KembleView::fanhuisuiji()
{
    // Keeps the current case while the letters get a fresh layout. Pads that are not up are
    // skipped by the calls themselves.
    if (cap_)
        titleCapitals();
    else
        title(PadKind::Letters);
    title(PadKind::Symbols);
    const int wi = widthIndex(w_);
    // With start style 1 the keyboard goes back to digits, so one confirmed from the letters pad
    // opens on digits again.
    if (showStyal_ == 1 && wi >= 0) {
        removePad(PadKind::Letters);
        removePad(PadKind::Symbols);
        buildPad(PadKind::Digits, wi);
        title(PadKind::Digits);
    }
}

// --- amount keyboard ---

void KembleView::buildMoneyKeyboard(int wi)
{
    auto bar = makeBar(kMoneyTopBar[wi].rect());
    bar->addSubview(makeLogo(kMoneyLogo[wi].rect()));
    auto close = makeCloseButton(kMoneyClose[wi].rect());
    frameTargets_.push_back(close->addTarget(ControlEvent::TouchUpInside, [this](kit::ui::Control&) { cancelBtn(); }));
    bar->addSubview(std::move(close));
    // Only 320 has the larger close area; at the other widths the close button alone does the
    // closing.
    if (wi == 0)
        addCloseArea(bar.get(), kMoneyCloseArea320.rect());
    // The pointer is kept because the field, added last, goes inside the bar at 375 and 414.
    View* barView = addSubview(std::move(bar));
    addSubview(makeBackground(kMoneyBackground[wi].rect(), QSizeF(kWidths[wi], kWidths[wi] * 0.825)));

    auto view = std::make_unique<View>(kMoneyPad[wi].rect());
    View* v = view.get();
    // The amount pad borrows the digits pad's slot for its view and subscriptions.
    std::vector<kit::core::Subscription>& targets = numView_.targets;
    for (int i = 0; i < kDigitCount; ++i) {
        // Keys run 1 to 9 and then 0: index 0 gives (0 + 1) % 10 = 1 and index 9 gives 10 % 10 =
        // 0. The order is fixed, with no layout from the holder.
        const QString digit = QString::number((i + 1) % 10);
        Button* key = addKey(v, gridKeyFrame(wi, i), kAmountBase + i, QStringLiteral("kongge1.png"), true, targets);
        key->setTitle(digit);
        key->setTitleColor(Qt::black);
        key->titleLabel()->setFont(kit::ui::systemFont(22));
        targets.push_back(
            key->addTarget(ControlEvent::TouchUpInside, [this, digit](kit::ui::Control&) { moneybtn(digit); }));
    }
    // Made by hand because addKey() would wire the delete tag to functionKey(), which edits the
    // holder's entry; here shanchu() has to shorten gold_.
    auto erase = std::make_unique<Button>(kGridDelete[wi].rect());
    erase->setTag(kDeleteTag);
    erase->setBackgroundImage(kit::ui::Image::named(QStringLiteral("删除.png")));
    targets.push_back(erase->addTarget(ControlEvent::TouchUpInside, [this](kit::ui::Control&) { shanchu(); }));
    addLongPressClear(v->add(std::move(erase)));
    auto point = std::make_unique<Button>(kMoneyPoint[wi].rect());
    if (wi > 0)
        point->setTag(kConfirmTag);
    point->setBackgroundImage(kit::ui::Image::named(QStringLiteral("dio.png")));
    point->setTitle(QStringLiteral("."));
    point->setTitleColor(Qt::black);
    point->titleLabel()->setFont(kit::ui::systemFont(22));
    targets.push_back(point->addTarget(ControlEvent::TouchUpInside, [this](kit::ui::Control&) { dio(); }));
    v->addSubview(std::move(point));
    auto confirm = std::make_unique<Button>(kGridConfirm[wi].rect());
    confirm->setTag(kConfirmTag);
    confirm->setBackgroundImage(kit::ui::Image::named(QStringLiteral("确定.png")));
    confirm->setAdjustsImageWhenHighlighted(wi == 0);
    confirm->setTitle(QStringLiteral("确 定"));
    confirm->setTitleColor(Qt::white);
    targets.push_back(confirm->addTarget(ControlEvent::TouchUpInside, [this](kit::ui::Control&) { confirmAndClose(); }));
    v->addSubview(std::move(confirm));
    numView_.view = addSubview(std::move(view));

    buildField(kMoneyField[wi].rect(), wi == 0 ? static_cast<View*>(this) : barView, false);
}

void KembleView::moneybtn(const QString& digit)
{
    // A "0.00" left by an empty confirm is replaced by the next digit, not extended, and the
    // listener first hears of the emptied text.
    if (gold_ == QLatin1String("0.00")) {
        gold_.clear();
        if (cilckBlock_)
            cilckBlock_(0, QString());
    }
    // moneybtn_ means that digits are blocked until a point, a deletion or a clear lifts it.
    if (moneybtn_)
        return;
    const qsizetype p = gold_.indexOf(QLatin1Char('.'));
    // Two decimals are the limit: in "12.34" the point is at 2 and 5 - 2 - 1 = 2, so the next
    // digit is refused.
    if (p >= 0 && gold_.size() - p - 1 == 2) {
        moneybtn_ = true;
        return;
    }
    // The whole part stops at ten digits; an eleventh sets the flag and is dropped.
    if (p < 0 && gold_.size() == 10) {
        moneybtn_ = true;
        return;
    }
    gold_ += digit;
    inputfield_->setText(gold_);
    if (cilckBlock_)
        cilckBlock_(1, digit);
}

void KembleView::dio()
{
    const qsizetype p = gold_.indexOf(QLatin1Char('.'));
    // One point per amount, whether known from the flag or found in the text.
    if (dio_ || (p >= 0 && p <= 13))
        return;
    gold_ += QLatin1Char('.');
    inputfield_->setText(gold_);
    dio_ = true;
    // After ten whole digits the block is lifted, so "1234567890." can still take two decimals.
    moneybtn_ = false;
    if (cilckBlock_)
        cilckBlock_(1, QStringLiteral("."));
}

void KembleView::shanchu()
{
    const qsizetype p = gold_.indexOf(QLatin1Char('.'));
    const qsizetype n = gold_.size();
    // These tests look at the text before it is cut. A point in last place is about to go, so
    // another may be typed.
    if (p >= 0 && p == n - 1)
        dio_ = false;
    // Lifting the block early lets no extra digit in, because moneybtn() checks both limits again
    // on the next tap.
    if (p >= 0 && n - p - 1 <= 2)
        moneybtn_ = false;
    if (p < 0 && n <= 10)
        moneybtn_ = false;
    if (gold_.isEmpty())
        return;
    gold_.chop(1);
    inputfield_->setText(gold_);
    // The listener gets the remaining length and text: deleting from "12.3" reports 3 and "12.".
    if (cancleBlock_)
        cancleBlock_(gold_.size(), gold_);
}

void KembleView::confirmAmount()
{
    // The steps bring the amount to two decimals: nothing becomes "0.00", "5.1" becomes "5.10",
    // "5." and "5" become "5.00".
    if (gold_.isEmpty())
        gold_ = QStringLiteral("0.00");
    dio_ = false;
    const qsizetype p = gold_.indexOf(QLatin1Char('.'));
    if (p >= 0 && gold_.size() - p - 1 == 1)
        gold_ += QLatin1Char('0');
    // Has to come before the trailing-point step, which would otherwise turn a lone point into
    // ".00".
    if (gold_ == QLatin1String("."))
        gold_ = QStringLiteral("0.00");
    if (gold_.endsWith(QLatin1Char('.')))
        gold_ += QStringLiteral("00");
    const qsizetype q = gold_.indexOf(QLatin1Char('.'));
    if (q < 0 || q >= 13)
        gold_ += QStringLiteral(".00");
    // The amount goes straight to the listener as plain text with its length, "5.00" with 4;
    // neither the holder nor KembleMemory's result is involved.
    handedOver_ = true;
    if (returnBlock_)
        returnBlock_(gold_.size(), gold_);
}
