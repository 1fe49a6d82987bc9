#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonalLoansView.h"

#include "kit/ui/Button.h"

using namespace kit::ui;

namespace {

const QColor kChosen(214, 33, 39);
const QColor kUnchosen(160, 160, 160);

}  // namespace

PersonalLoansView::PersonalLoansView()
    : CalculatorFormView(kHeight, {
                                      {PersonalLoanField::LoanAmount, "贷款金额", "元", true},
                                      {PersonalLoanField::LoanInterestRate, "年利率", "%", true, kRateFieldTag},
                                      {PersonalLoanField::LoanTimeLimit, "贷款年限", "年", true},
                                      {PersonalLoanField::TotalPayInterest, "支付利息", "元", false},
                                      {PersonalLoanField::TotalReimbursementAmount, "还款总额", "元", false},
                                  })
{
    const double w = bounds().width();
    const auto meansButton = [&](double x, const QString& title) {
        auto b = std::make_unique<Button>(QRectF(x, nextTop() + 8, (w - 45) / 2, 32));
        b->setTitle(title);
        b->setTitleColor(Qt::white);
        b->layer().setCornerRadius(4);
        return add(std::move(b));
    };
    principalAndInterest_ = meansButton(15, QStringLiteral("等额本息"));
    equalPrincipal_ = meansButton(30 + (w - 45) / 2, QStringLiteral("等额本金"));
    keep(principalAndInterest_->addTarget(ControlEvent::TouchUpInside,
                                          [this](Control&) { buttonPressedPrincipalAndInterest(); }));
    keep(equalPrincipal_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { buttonPressedEqualPrincipal(); }));
    showModel();
    showMeans();
}

PersonalLoansView::~PersonalLoansView() = default;

void PersonalLoansView::showMeans()
{
    const bool first = model().nReimbursementMeans() == 0;
    principalAndInterest_->setBackgroundColor(first ? kChosen : kUnchosen);
    equalPrincipal_->setBackgroundColor(first ? kUnchosen : kChosen);
}

void PersonalLoansView::CaclWorkDidRefresh()
{
    run([this] { model().CaclWorkDidRefresh(); });
}

void PersonalLoansView::buttonPressedPrincipalAndInterest()
{
    run([this] { model().buttonPressedPrincipalAndInterest(); });
    showMeans();
}

void PersonalLoansView::buttonPressedEqualPrincipal()
{
    run([this] { model().buttonPressedEqualPrincipal(); });
    showMeans();
}

void PersonalLoansView::pressedField(PersonalLoanField f)
{
    switch (f) {
    case PersonalLoanField::LoanAmount:
        model().pressedLoanAmountTextField();
        break;
    case PersonalLoanField::LoanInterestRate:
        model().pressedLoanRateTextField();
        break;
    default:
        model().pressedLoanTimeTextField();
        break;
    }
}
