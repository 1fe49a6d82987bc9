/*
 * Shows the currency exchange form and links it to the currency table by notifications. The model
 * starts with the rows held in QMXMBankGlobal. A key press copies the typed amount into the model,
 * recomputes and redraws. Touching the currency posts a request for the table, and the row sent
 * back is given to the model. Since showModel() overwrites every field, the typed amount is saved
 * to the model before each later redraw.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/ForeignExchangeView.h"

#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

using namespace kit::ui;

const QString QMXNotificationInitTableView = QStringLiteral("initTableView");
// The spelling is part of the contract: the sender must post exactly this string.
const QString QMXNotificationSeclectdForeign = QStringLiteral("seclectdForeign");

namespace {

struct Row {
    ForeignExchangeField field;
    const char* title;
};

// Rows in screen order. Each field below ForeignExchangeField::Count needs an entry here, because
// showModel() dereferences every slot of fields_.
constexpr Row kRows[] = {
    {ForeignExchangeField::OriginalKind, "币种"},
    {ForeignExchangeField::ExchangeKind, "兑换币种"},
    {ForeignExchangeField::ForeignMoney, "金额"},
    {ForeignExchangeField::ExchangeRate, "汇率"},
    {ForeignExchangeField::ExchangeValue, "兑换金额"},
};

// Reads the global list once, at construction. If it has not arrived, the model starts with no
// currencies.
ForeignExchangeModel modelFromGlobal()
{
    const auto& rows = QMXMBankGlobal::sharedData().ForeignDataArray();
    return ForeignExchangeModel(rows ? ForeignExchangeModel::rowsFromList(*rows)
                                     : std::vector<ForeignExchangeModel::CurrencyRow>{});
}

}  // namespace

ForeignExchangeView::ForeignExchangeView() : View(QRectF(0, 0, 320, kHeight)), model_(modelFromGlobal())
{
    setBackgroundColor(QColor(243, 243, 243));
    const double w = bounds().width();
    double y = 10;
    for (const Row& row : kRows) {
        auto title = std::make_unique<Label>(QRectF(15, y, 80, 34));
        title->setText(QString::fromUtf8(row.title));
        title->setFont(systemFont(15));
        add(std::move(title));
        const bool typed = row.field == ForeignExchangeField::ForeignMoney;
        auto field = std::make_unique<TextField>(QRectF(100, y + 2, w - 115, 30));
        field->setFont(systemFont(15));
        field->setBackgroundColor(typed ? QColor(Qt::white) : QColor(236, 236, 236));
        field->layer().setBorderColor(QColor(200, 200, 200));
        field->layer().setBorderWidth(1);
        field->layer().setCornerRadius(3);
        field->setAutoresizingMask(FlexibleWidth);
        // Only the amount is typed; the currency is chosen from the table.
        field->setEnabled(typed);
        // Stored by enum value, not by screen position, so the rows can be reordered without
        // upsetting field() or showModel().
        fields_[static_cast<std::size_t>(row.field)] = add(std::move(field));
        y += 40;
    }
    // The currency name is the control that opens the currency table.
    auto chooser = std::make_unique<Button>(field(ForeignExchangeField::OriginalKind)->frame());
    // Lies exactly over the disabled currency field: being transparent it lets the name show
    // through, and it takes the touch the field would not.
    chooser->setBackgroundColor(Qt::transparent);
    chooser_ = add(std::move(chooser));
    targets_.push_back(chooser_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { selectOriginalKind(); }));
    showModel();
}

ForeignExchangeView::~ForeignExchangeView() = default;

// Relies on the enum running from 0 without gaps, as the loop index is cast straight to a field.
void ForeignExchangeView::showModel()
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(model_.text(static_cast<ForeignExchangeField>(i)));
}

void ForeignExchangeView::keyBoardDidChanged()
{
    model_.setText(ForeignExchangeField::ForeignMoney, field(ForeignExchangeField::ForeignMoney)->text());
    model_.keyBoardDidChanged();
    showModel();
}

void ForeignExchangeView::selectOriginalKind()
{
    auto& centre = kit::core::NotificationCenter::defaultCenter();
    // Observed before the request is posted, so that an answer sent during the post is not missed.
    // Assigning selection_ replaces the subscription of an earlier touch, so answers are not
    // handled twice.
    selection_ = centre.observe(QMXNotificationSeclectdForeign, nullptr,
                                [this](const kit::core::Notification& note) { SeclecdForeign(note); });
    centre.post(QMXNotificationInitTableView);
}

void ForeignExchangeView::SeclecdForeign(const kit::core::Notification& note)
{
    const QVariant row = note.userInfo.value(QStringLiteral("row"));
    // A note without a "row" map leaves the model and the fields as they were.
    if (row.typeId() != QMetaType::QVariantMap)
        return;
    // Saves the amount on screen first; otherwise showModel() would put the model's older text
    // back over it.
    model_.setText(ForeignExchangeField::ForeignMoney, field(ForeignExchangeField::ForeignMoney)->text());
    model_.SeclecdForeign(ForeignExchangeModel::CurrencyRow::fromDict(row.toMap()));
    showModel();
}

void ForeignExchangeView::clearOriginalKind()
{
    model_.setText(ForeignExchangeField::ForeignMoney, field(ForeignExchangeField::ForeignMoney)->text());
    model_.setText(ForeignExchangeField::OriginalKind, QString());
    model_.setText(ForeignExchangeField::ExchangeRate, QString());
    showModel();
}
