/*
 * Runs a sheet that slides up from the bottom of the screen, where a customer picks one value per
 * product attribute and a quantity. loadFromNib builds the fixed views and starts the slide;
 * initScrollView then fills them from a product map and can be called again, as it clears the old
 * content first. defaultSelection_ holds the picked button of each row, and matchedVariant turns
 * it into a key to look up the variant that sets product id, price and stock. The stock limits the
 * quantity, and sureAct hands quantity and product id to the finish block.
 */
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shoppingAlert.h"

#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shop_select_button.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/skuListMenu.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Device.h"
#include "kit/core/Numbers.h"
#include "kit/net/ConnectionFactory.h"
#include "kit/net/Exchange.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Types.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <limits>

using kit::ui::Button;
using kit::ui::ControlEvent;
using kit::ui::ImageView;
using kit::ui::Label;
using kit::ui::TextAlignment;

namespace {

constexpr double kSheetHeight = 280;
constexpr int kValuesPerRow = 100;  // the tag keeps the column below 100
constexpr qint64 kMaxPhotoBytes = 4 * 1024 * 1024;
const QColor kPriceRed(255, 77, 33);
const QColor kAccent(255, 162, 75);

double screenWidth() { return kit::core::Device::profile().screenWidth; }
double screenHeight() { return kit::core::Device::profile().screenHeight; }

QFont arial(double size)
{
    return kit::ui::fontNamed(QStringLiteral("Arial"), size);
}

Label* addLabel(kit::ui::View& parent, const QRectF& frame, const QString& text, double size)
{
    auto label = std::make_unique<Label>(frame);
    label->setText(text);
    label->setFont(kit::ui::systemFont(size));
    return parent.add(std::move(label));
}

Button* addButton(kit::ui::View& parent, const QRectF& frame, const QString& title)
{
    auto button = std::make_unique<Button>(frame);
    button->setTitle(title);
    return parent.add(std::move(button));
}

QVariantList listAt(const QVariantMap& map, const char* key)
{
    // A missing key or a value of another type gives an empty list, so loops over the result
    // simply do not run.
    const QVariant v = map.value(QLatin1String(key));
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QString textAt(const QVariantMap& map, const char* key)
{
    // Only a real string counts: an id that arrives as the number 12 is not converted and reads as
    // empty, just like a missing key.
    const QVariant v = map.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// "12", "12.5", "-0.125" from a number or from the C-locale decimal prefix
// of a text; "0" for anything else.
QString decimalText(const QVariant& value)
{
    // Group 1 is the digits and group 2 the exponent. The match is tied to the start of the text,
    // so "12.5 kg" gives "12.5" while "kg 12.5" gives no match.
    static const QRegularExpression prefix(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    QString text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        text = value.toString();
        break;
    case QMetaType::QString:
        text = value.toString().trimmed();
        break;
    default:
        return QStringLiteral("0");
    }
    const QRegularExpressionMatch m = prefix.match(text);
    if (!m.hasMatch())
        return QStringLiteral("0");
    // Without an exponent the matched text is returned as it stands and never passes through a
    // double, so a text "0.145" reaches the rounding in priceText digit for digit.
    if (m.capturedLength(2) == 0)
        return m.captured(0);
    // An exponent: its plain decimal form (the value is far from cents anyway).
    const double d = kit::core::Numbers::parseDouble(m.captured(0));
    return std::isfinite(d) ? QString::number(d, 'f', 6) : QStringLiteral("0");
}

}  // namespace

shoppingAlert::shoppingAlert(const QRectF& frame) : kit::ui::View(frame) {}

shoppingAlert::~shoppingAlert() = default;

std::unique_ptr<shoppingAlert> shoppingAlert::loadFromNib()
{
    auto sheet = std::make_unique<shoppingAlert>(QRectF(0, 0, screenWidth(), kSheetHeight));
    // The order matters: awakeFromNib uses the buttons and the field that buildFromResource makes.
    // The frame's top of 0 lasts only until awakeFromNib moves the sheet.
    sheet->buildFromResource();
    sheet->awakeFromNib();
    return sheet;
}

// What the interface resource holds: the outlets and their actions.
void shoppingAlert::buildFromResource()
{
    const double w = bounds().width();
    setBackgroundColor(Qt::white);

    auto photo = std::make_unique<ImageView>(QRectF(10, 10, 80, 80));
    photo->setImage(kit::ui::Image::named(QStringLiteral("shop_picture.jpg")));
    photo->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    photo->setBackgroundColor(Qt::white);
    photo->layer().setBorderColor(QColor(229, 229, 229));
    photo->layer().setBorderWidth(1);
    // The sheet now owns the photo view and picture_ is a plain pointer to it, as are the other
    // outlets set below.
    picture_ = add(std::move(photo));

    name_ = addLabel(*this, QRectF(100, 12, w - 140, 20), QStringLiteral("商品名称"), 14);
    price_ = addLabel(*this, QRectF(100, 36, w - 140, 20), QStringLiteral("￥0.00"), 14);
    price_->setTextColor(kPriceRed);
    stockLabel_ = addLabel(*this, QRectF(100, 60, w - 110, 18), QStringLiteral("库存量:--"), 12);
    stockLabel_->setTextColor(QColor(110, 110, 110));
    haveSelectLabel_ = addLabel(*this, QRectF(10, 96, w - 20, 18), QStringLiteral("默认选择:"), 12);
    haveSelectLabel_->setTextColor(QColor(110, 110, 110));

    closeBtn_ = addButton(*this, QRectF(w - 36, 6, 30, 30), QStringLiteral("✕"));
    closeBtn_->setTitleColor(QColor(145, 148, 153));

    auto scroll = std::make_unique<kit::ui::ScrollView>(QRectF(0, 118, w, 72));
    scroll->setClipsToBounds(true);
    scroll_ = add(std::move(scroll));

    addLabel(*this, QRectF(10, 196, 90, 30), QStringLiteral("购买数量"), 13);
    cutBtn_ = addButton(*this, QRectF(w - 130, 196, 30, 30), QStringLiteral("−"));
    auto field = std::make_unique<kit::ui::TextField>(QRectF(w - 100, 196, 50, 30));
    field->setText(QStringLiteral("1"));
    field->setTextAlignment(TextAlignment::Center);
    field->setFont(kit::ui::systemFont(14));
    field->layer().setBorderColor(QColor(229, 229, 229));
    field->layer().setBorderWidth(1);
    numtextFiled_ = add(std::move(field));
    addBtn_ = addButton(*this, QRectF(w - 50, 196, 30, 30), QStringLiteral("+"));
    for (Button* b : {cutBtn_, addBtn_}) {
        b->layer().setBorderColor(QColor(229, 229, 229));
        b->layer().setBorderWidth(1);
    }

    sureBtn_ = addButton(*this, QRectF(0, kSheetHeight - 44, w, 44), QStringLiteral("确定"));
    sureBtn_->setTitleColor(Qt::white);

    // These handles are kept apart from valueTargets_, so clearContent can drop the taps of the
    // value buttons while these four stay connected.
    outletTargets_.push_back(cutBtn_->addTarget(ControlEvent::TouchUpInside, [this](auto&) { cutAdd(); }));
    outletTargets_.push_back(addBtn_->addTarget(ControlEvent::TouchUpInside, [this](auto&) { addAct(); }));
    outletTargets_.push_back(sureBtn_->addTarget(ControlEvent::TouchUpInside, [this](auto&) { sureAct(); }));
    outletTargets_.push_back(closeBtn_->addTarget(ControlEvent::TouchUpInside, [this](auto&) { closeAct(); }));

    // Recorded once the views have their starting look. clearContent puts these values back, so a
    // changed starting text above needs no second change there.
    nibPictureFrame_ = picture_->frame();
    nibName_ = name_->text();
    nibPrice_ = price_->text();
    nibStock_ = stockLabel_->text();
    nibSelection_ = haveSelectLabel_->text();
}

void shoppingAlert::awakeFromNib()
{
    layer().setShadowColor(Qt::black);
    layer().setShadowOpacity(0.5);
    layer().setShadowOffset(QSizeF(-2, -2));
    cutBtn_->setTitleColor(Qt::black);
    addBtn_->setTitleColor(Qt::black);
    numtextFiled_->setDelegate(this);

    // Parks the sheet 20 below the screen's edge and notes that place in oldRect_. The animation
    // then lifts it until the two bottom edges meet: on a screen 568 high, the top goes from 588
    // to 288.
    QRectF f = frame();
    f.moveTop(screenHeight() + 20);
    setFrame(f);
    oldRect_ = f;
    // Holds the sheet weakly, so the block does nothing if the sheet is gone when it runs.
    kit::ui::Animator::animate(1, [v = weak()] {
        if (kit::ui::View* sheet = v.get()) {
            QRectF up = sheet->frame();
            up.moveTop(screenHeight() - up.height());
            sheet->setFrame(up);
        }
    });
    sureBtn_->setBackgroundColor(kAccent);
}

void shoppingAlert::clearContent()
{
    // Drops the running load together with the bytes received so far, so that the next photo
    // starts from an empty buffer.
    photo_.reset();
    photoData_.clear();
    // The taps go before their buttons leave the scroll view. rowViews_, buttonArr_ and
    // defaultSelection_ hold plain pointers to the removed views, so they must be emptied in the
    // same pass.
    valueTargets_.clear();
    for (kit::ui::View* v : rowViews_)
        v->removeFromSuperview();
    rowViews_.clear();
    buttonArr_.clear();
    defaultSelection_.clear();
    titleArr_.clear();
    totalDict_.clear();
    productID_.clear();
    stock_.reset();
    scroll_->setContentSize(QSizeF(scroll_->bounds().width(), 0));
    // initScrollView raises the photo and sureAct animates it, so its animations, frame and image
    // all have to be set back.
    picture_->layer().removeAllAnimations();
    picture_->setFrame(nibPictureFrame_);
    picture_->setImage(kit::ui::Image::named(QStringLiteral("shop_picture.jpg")));
    name_->setText(nibName_);
    price_->setText(nibPrice_);
    stockLabel_->setText(nibStock_);
    haveSelectLabel_->setText(nibSelection_);
    numtextFiled_->setText(QStringLiteral("1"));
}

void shoppingAlert::initScrollView(const QVariantMap& product)
{
    // Must come first, because addRow appends. Rows left from an earlier product would shift the
    // entries of defaultSelection_ away from the row numbers in the tags.
    clearContent();
    totalDict_ = product;
    const QVariantList attributes = listAt(product, "str");
    const QVariantList skus = listAt(product, "skuList");
    // Without variants this is an empty map: the price reads ￥0.00 and the product id stays empty.
    const QVariantMap first = skus.isEmpty() ? QVariantMap() : skus.first().toMap();

    name_->setText(textAt(product, "productName"));
    price_->setText(priceText(first.value(QStringLiteral("markPrice"))));
    price_->setTextColor(kPriceRed);
    if (!skus.isEmpty())
        chooseVariant(first);
    loadPhoto(skuListMenu::initWithDict(first).skuPhoto);

    // Lifts the photo so that 38 of its 80 points stand above the sheet's top edge, and brings it
    // in front of the other views.
    picture_->setFrame(QRectF(QPointF(10, -38), picture_->frame().size()));
    bringSubviewToFront(picture_);

    const double h = scroll_->frame().height();
    // One visible height per attribute: three attributes make 3 x 72 = 216, and each row starts at
    // a multiple of 72.
    scroll_->setContentSize(QSizeF(scroll_->frame().width(), h * attributes.size()));
    for (int r = 0; r < attributes.size(); ++r)
        addRow(r, attributes[r].toMap());
    refreshSelectionLabel(QStringLiteral("默认选择:"));

    // The default values may name a variant other than the first entry.
    if (const auto variant = matchedVariant())
        chooseVariant(*variant);
}

void shoppingAlert::addRow(int row, const QVariantMap& attribute)
{
    const QString title = textAt(attribute, "attributeName");
    titleArr_.append(title);
    const double h = scroll_->frame().height();
    const QFont font = arial(12);
    QSizeF s = kit::ui::TextMetrics::shared().measure(title, font, 320, 0);
    // The cap keeps a row inside its 72 points: a label of at most 20 + 10, a gap of 10 and a
    // button of 30 add up to 70.
    s.setHeight(std::min(s.height(), 20.0));
    auto label = std::make_unique<Label>(QRectF(10, h * row, s.width() + 10, s.height() + 10));
    label->setText(title);
    label->setFont(font);
    label->setNumberOfLines(1);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setBackgroundColor(Qt::white);
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Qt::black);
    Label* shown = scroll_->add(std::move(label));
    rowViews_.push_back(shown);

    const double w = screenWidth();
    const QVariantList values = listAt(attribute, "tolvAttributeValueVOList");
    // Every attribute gets an entry, even one without values, so that the index equals the row
    // number. An entry that stays null makes selectionKey give no key.
    defaultSelection_.push_back(nullptr);
    for (int c = 0; c < values.size() && c < kValuesPerRow; ++c) {
        const QVariantMap value = values[c].toMap();
        auto button = std::make_unique<shop_select_button>(
            QRectF(10 + c * (w / 5 + 10), shown->frame().bottom() + 10, w / 5, 30));
        button->setAttributeId(textAt(attribute, "attributeId"));
        button->setTitle(textAt(value, "attributeValueName"));
        button->setAttributeValueId(textAt(value, "attributeValueId"));
        // OnClock divides the tag by 100 to find the row: row 2, column 3 has the tag 203. The
        // loop stops after column 99, so 299 still belongs to row 2.
        button->setTag(100L * row + c);
        button->showSelected(c == 0);
        shop_select_button* b = scroll_->add(std::move(button));
        rowViews_.push_back(b);
        buttonArr_.push_back(b);
        if (c == 0)
            defaultSelection_.back() = b;
        valueTargets_.push_back(b->addTarget(ControlEvent::TouchUpInside, [this, b](auto&) { OnClock(*b); }));
    }
}

void shoppingAlert::refreshSelectionLabel(const QString& prefix)
{
    // Goes by row and not by the order of the taps, and passes over rows that have no value.
    QStringList titles;
    for (shop_select_button* b : defaultSelection_) {
        if (b)
            titles.append(b->titleForState(kit::ui::ControlState::Normal));
    }
    haveSelectLabel_->setText(prefix + titles.join(QLatin1Char(' ')));
}

std::optional<QString> shoppingAlert::selectionKey() const
{
    // Pairs follow the row order: attribute 7 with value 70 and attribute 8 with value 81 give
    // "7:70;8:81". A product without attributes has an empty key, which differs from having no key
    // at all.
    QStringList parts;
    for (shop_select_button* b : defaultSelection_) {
        if (!b)
            return std::nullopt;
        parts.append(b->attributeId() + QLatin1Char(':') + b->attributeValueId());
    }
    return parts.join(QLatin1Char(';'));
}

std::optional<QVariantMap> shoppingAlert::matchedVariant() const
{
    const auto key = selectionKey();
    if (!key)
        return std::nullopt;
    std::optional<QVariantMap> match;
    // Whole texts are compared, so an entry matches only if its "attributes" list the same pairs
    // in the same order as the rows.
    for (const QVariant& entry : listAt(totalDict_, "skuList")) {
        const QVariantMap sku = entry.toMap();
        if (textAt(sku, "attributes") == *key)
            match = sku;  // the last match stands
    }
    return match;
}

void shoppingAlert::chooseVariant(const QVariantMap& entry)
{
    const skuListMenu sku = skuListMenu::initWithDict(entry);
    productID_ = sku.productId;
    price_->setText(priceText(entry.value(QStringLiteral("markPrice"))));
    // Emptied first, so a variant without a stock text sets no upper limit and does not inherit
    // the previous one's.
    stock_.reset();
    if (!sku.stock.isEmpty()) {
        stock_ = std::max<qint64>(0, kit::core::Numbers::parseLongLong(sku.stock));
        stockLabel_->setText(QStringLiteral("库存量:") + sku.stock);
    }
}

void shoppingAlert::OnClock(shop_select_button& sender)
{
    const long row = sender.tag() / 100;
    if (row < 0 || static_cast<std::size_t>(row) >= defaultSelection_.size())
        return;
    defaultSelection_[static_cast<std::size_t>(row)] = &sender;
    // The whole row is set to false, the tapped button included, so the flip after the loop always
    // ends in true. Tapping the chosen value again therefore keeps it chosen.
    for (shop_select_button* b : buttonArr_) {
        if (b->tag() / 100 == row)
            b->setSelectState(false);
    }
    sender.setSelectState(!sender.selectState());
    // Redrawing the whole row also takes the chosen look off the default value, which was drawn
    // that way without its selectState being set.
    for (shop_select_button* b : buttonArr_) {
        if (b->tag() / 100 == row)
            b->showSelected(b->selectState());
    }
    refreshSelectionLabel(QStringLiteral("已选择选择:"));

    if (const auto variant = matchedVariant()) {
        chooseVariant(*variant);
        // The new variant may have less stock: a quantity of 8 drops to 3 when only 3 are there.
        showQuantity(clamped(quantity()));
    }
}

qint64 shoppingAlert::quantity() const
{
    return kit::core::Numbers::parseLongLong(numtextFiled_->text());
}

qint64 shoppingAlert::clamped(qint64 q) const
{
    // With a stock of 5, a quantity of 9 becomes 5. With a stock of 0 the inner max lifts the
    // upper limit to 1, so it never falls below the lower limit of 1. Without a known stock only
    // the lower limit applies.
    if (stock_)
        q = std::min(q, std::max<qint64>(*stock_, 1));
    return std::max<qint64>(q, 1);
}

void shoppingAlert::showQuantity(qint64 q)
{
    numtextFiled_->setText(kit::core::Numbers::format("%lld", static_cast<long long>(q)));
}

void shoppingAlert::addAct()
{
    const qint64 q = quantity();
    // Adding 1 to the largest qint64 would overflow, which is undefined for signed numbers, so
    // that value goes on unchanged.
    showQuantity(clamped(q < std::numeric_limits<qint64>::max() ? q + 1 : q));
}

void shoppingAlert::cutAdd()
{
    showQuantity(clamped(quantity() - 1));
}

bool shoppingAlert::textFieldShouldReturn(kit::ui::TextField& field)
{
    field.resignFirstResponder();
    showQuantity(clamped(quantity()));
    return true;
}

void shoppingAlert::sureAct()
{
    numtextFiled_->resignFirstResponder();
    // A number typed without pressing return has not been through textFieldShouldReturn, so it is
    // brought into range here before it is read into the result.
    showQuantity(clamped(quantity()));

    auto part = [](const QString& key, QVariant from, QVariant to, double duration) {
        kit::ui::Animation a = kit::ui::Animation::basic(key, std::move(from), std::move(to), duration);
        a.curve = kit::ui::AnimationCurve::EaseInOut;
        return a;
    };
    kit::ui::Layer& layer = picture_->layer();
    std::vector<kit::ui::Animation> parts;
    parts.push_back(part(QStringLiteral("transform.rotation.z"), 0.0, 28.274334, 2));
    parts.push_back(part(QStringLiteral("transform.scale"), 1.0, 0.0, 2));
    // Starts from where the layer is now and takes 1 of the group's 2 seconds, while the turning
    // and shrinking fill both.
    parts.push_back(part(QStringLiteral("position"), layer.position(), QPointF(300, 10 - screenHeight()), 1));
    kit::ui::Animation group = kit::ui::Animation::group(std::move(parts), 2);
    group.curve = kit::ui::AnimationCurve::EaseInOut;
    layer.addAnimation(std::move(group), QStringLiteral("animationGroup"));

    picture_->setImage(kit::ui::Image::named(QStringLiteral("shop_picture.jpg")));
    refreshSelectionLabel(QStringLiteral("已选择选择:"));

    QVariantMap result;
    // The quantity goes out as the field's text, not as a number. The product id is left out when
    // no variant has supplied one, so the receiver has to allow for a missing key.
    result.insert(QStringLiteral("num"), numtextFiled_->text());
    if (!productID_.isEmpty())
        result.insert(QStringLiteral("productId"), productID_);
    if (finish_) {
        // The block may take the sheet away; keep it alive until it returns.
        FinishBlock block = finish_;
        block(result);
    }
}

void shoppingAlert::closeAct()
{
    if (close_) {
        // The copy keeps the running function alive even if the block replaces close_ or destroys
        // the sheet. Nothing after the call touches the sheet.
        CloseBlock block = close_;
        block();
    }
}

void shoppingAlert::loadPhoto(const QString& path)
{
    if (path.isEmpty())
        return;
    const QUrl url(QMXShareUtil::getServerURL(path));
    // The address for an empty path serves as the yardstick: a photo is fetched only if its host
    // and scheme equal those. Otherwise the placeholder picture stays.
    const QUrl base(QMXShareUtil::getServerURL(QString()));
    if (!url.isValid() || url.host() != base.host() || url.scheme() != base.scheme())
        return;
    kit::net::Exchange::Request request;
    request.url = url;
    request.maxBodyBytes = kMaxPhotoBytes;
    kit::net::Exchange::Callbacks callbacks;
    callbacks.onData = [this](const QByteArray& piece) { photoData_.append(piece); };
    callbacks.onComplete = [this](int status) {
        // Taken out of the member before the status is checked, so the buffer is empty for the
        // next load whichever way this one ends.
        const QByteArray data = std::exchange(photoData_, {});
        photo_.reset();
        if (status < 200 || status > 299)
            return;
        const kit::ui::Image image = kit::ui::Image::fromData(data);
        if (!image.isNull())
            picture_->setImage(image);
    };
    callbacks.onFailure = [this](const kit::net::Failure&) {
        photoData_.clear();
        photo_.reset();
    };
    photo_ = kit::net::ConnectionFactory::makeExchange(std::move(request), std::move(callbacks));
    photo_->start();
}

QString shoppingAlert::priceText(const QVariant& markPrice)
{
    QString text = decimalText(markPrice);
    bool negative = false;
    // The sign is set aside, so that the steps below work on digits alone.
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    const int dot = text.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Padded and cut to exactly three digits: "5" becomes "500" and "12345" becomes "123". The
    // first two are the cents and the third decides the rounding.
    fraction = (fraction + QStringLiteral("000")).left(3);
    // Cents as a digit string, rounded on the third decimal.
    QString cents = whole + fraction.left(2);
    if (fraction[2] >= QLatin1Char('5')) {
        // Adds one cent by carrying through the digits, which avoids binary rounding and any limit
        // on length. 12.345 gives "1234", then "1235". 9.999 gives "999", turns to "000" and gets
        // a leading 1, which makes 10.00.
        int i = cents.size() - 1;
        while (i >= 0 && cents[i] == QLatin1Char('9'))
            cents[i--] = QLatin1Char('0');
        if (i < 0)
            cents.prepend(QLatin1Char('1'));
        else
            cents[i] = QChar(cents[i].unicode() + 1);
    }
    // Drops leading zeros but keeps three digits, so one always stands before the point: 007.5
    // goes from "00750" to "750", while 0.5 stays "050" and reads 0.50.
    while (cents.size() > 3 && cents.startsWith(QLatin1Char('0')))
        cents.remove(0, 1);
    // An amount that rounds to nothing loses its minus: -0.001 reads ￥0.00.
    const bool zero = !cents.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return QStringLiteral("￥") + (negative && !zero ? QStringLiteral("-") : QString()) + cents.left(cents.size() - 2)
        + QLatin1Char('.') + cents.right(2);
}
