#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonalLoansView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

using namespace kit::ui;

namespace {

const QColor kEditing(214, 33, 39);
const QColor kBorder(200, 200, 200);
const QColor kChosen(214, 33, 39);
const QColor kUnchosen(160, 160, 160);

struct Row {
    PersonalLoanField field;
    const char* title;
    const char* unit;
    bool input;
};

constexpr Row kRows[] = {
    {PersonalLoanField::LoanAmount, "贷款金额", "元", true},
    {PersonalLoanField::LoanInterestRate, "年利率", "%", true},
    {PersonalLoanField::LoanTimeLimit, "贷款年限", "年", true},
    {PersonalLoanField::TotalPayInterest, "支付利息", "元", false},
    {PersonalLoanField::TotalReimbursementAmount, "还款总额", "元", false},
};

}  // namespace

PersonalLoansView::PersonalLoansView() : View(QRectF(0, 0, 320, kHeight))
{
    setBackgroundColor(QColor(243, 243, 243));
    const double w = bounds().width();
    double y = 10;
    for (const Row& row : kRows) {
        auto title = std::make_unique<Label>(QRectF(15, y, 80, 34));
        title->setText(QString::fromUtf8(row.title));
        title->setFont(systemFont(15));
        title->setAutoresizingMask(FlexibleRightMargin);
        add(std::move(title));
        auto field = std::make_unique<TextField>(QRectF(100, y + 2, w - 145, 30));
        field->setFont(systemFont(15));
        field->setBackgroundColor(row.input ? QColor(Qt::white) : QColor(236, 236, 236));
        field->layer().setBorderColor(kBorder);
        field->layer().setBorderWidth(1);
        field->layer().setCornerRadius(3);
        field->setAutoresizingMask(FlexibleWidth);
        if (row.field == PersonalLoanField::LoanInterestRate)
            field->setTag(kRateFieldTag);
        // The totals are shown, not typed.
        field->setEnabled(row.input);
        TextField* placed = add(std::move(field));
        fields_[static_cast<std::size_t>(row.field)] = placed;
        if (row.input) {
            const PersonalLoanField f = row.field;
            targets_.push_back(
                placed->addTarget(ControlEvent::EditingDidBegin, [this, f](Control&) { pressedField(f); }));
        }
        auto unit = std::make_unique<Label>(QRectF(w - 38, y, 30, 34));
        unit->setText(QString::fromUtf8(row.unit));
        unit->setFont(systemFont(15));
        unit->setAutoresizingMask(FlexibleLeftMargin);
        add(std::move(unit));
        y += 40;
    }
    const auto meansButton = [&](double x, const QString& title) {
        auto b = std::make_unique<Button>(QRectF(x, y + 8, (w - 45) / 2, 32));
        b->setTitle(title);
        b->setTitleColor(Qt::white);
        b->layer().setCornerRadius(4);
        return add(std::move(b));
    };
    principalAndInterest_ = meansButton(15, QStringLiteral("等额本息"));
    equalPrincipal_ = meansButton(30 + (w - 45) / 2, QStringLiteral("等额本金"));
    targets_.push_back(principalAndInterest_->addTarget(ControlEvent::TouchUpInside,
                                                        [this](Control&) { buttonPressedPrincipalAndInterest(); }));
    targets_.push_back(
        equalPrincipal_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { buttonPressedEqualPrincipal(); }));
    showModel();
    showMeans();
}

PersonalLoansView::~PersonalLoansView() = default;

void PersonalLoansView::showModel()
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(model_.text(static_cast<PersonalLoanField>(i)));
}

void PersonalLoansView::readFields()
{
    for (const Row& row : kRows) {
        if (row.input)
            model_.setText(row.field, field(row.field)->text());
    }
}

void PersonalLoansView::showMeans()
{
    const bool first = model_.nReimbursementMeans() == 0;
    principalAndInterest_->setBackgroundColor(first ? kChosen : kUnchosen);
    equalPrincipal_->setBackgroundColor(first ? kUnchosen : kChosen);
}

void PersonalLoansView::CaclWorkDidRefresh()
{
    readFields();
    model_.CaclWorkDidRefresh();
    showModel();
}

void PersonalLoansView::keyBoardDidChanged()
{
    readFields();
    model_.keyBoardDidChanged();
    showModel();
}

void PersonalLoansView::buttonPressedPrincipalAndInterest()
{
    readFields();
    model_.buttonPressedPrincipalAndInterest();
    showModel();
    showMeans();
}

void PersonalLoansView::buttonPressedEqualPrincipal()
{
    readFields();
    model_.buttonPressedEqualPrincipal();
    showModel();
    showMeans();
}

void PersonalLoansView::pressedField(PersonalLoanField f)
{
    for (const Row& row : kRows) {
        if (row.input)
            field(row.field)->layer().setBorderColor(row.field == f ? kEditing : kBorder);
    }
    readFields();
    model_.setEditingField(f);
    switch (f) {
    case PersonalLoanField::LoanAmount:
        model_.pressedLoanAmountTextField();
        break;
    case PersonalLoanField::LoanInterestRate:
        model_.pressedLoanRateTextField();
        break;
    default:
        model_.pressedLoanTimeTextField();
        break;
    }
    showModel();
}
