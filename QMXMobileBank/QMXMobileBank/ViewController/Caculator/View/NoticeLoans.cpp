#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/NoticeLoans.h"

#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/ui/SegmentedControl.h"

using namespace kit::ui;
using F = DayDepositField;

NoticeLoans::NoticeLoans()
    : CalculatorFormView(kHeight, {
                                      {F::DepositDate, "存入日期", "", false},
                                      {F::PickUpDate, "提取日期", "", false},
                                      {F::DepositAmount, "存入金额", "元", true},
                                      {F::YearRate, "年利率", "%", true, kRateFieldTag},
                                      {F::InterestTax, "利息税", "元", false},
                                      {F::PrincipalAndInterest, "本息合计", "元", false},
                                  })
{
    // The rates the hub prefetched, when they have arrived.
    model().setDepositDict(QMXMBankGlobal::sharedData().DepositDict().value_or(QVariantMap()));
    model().CaclWorkDidRefresh();
    model().closeCalendar = [this] { closeCalendar(); };
    depositDate_ = addChooser(F::DepositDate, [this] { buttonPressedDepositDate(); });
    pickUpDate_ = addChooser(F::PickUpDate, [this] { buttonPressedPickUpDate(); });
    const double w = bounds().width();
    auto segment = std::make_unique<SegmentedControl>(QStringList{QStringLiteral("一天通知"), QStringLiteral("七天通知")},
                                                      QRectF(40, nextTop() + 2, w - 80, 26));
    segment->setSelectedSegmentIndex(model().selectedSegment());
    segment_ = add(std::move(segment));
    keep(segment_->addTarget(ControlEvent::ValueChanged, [this](Control&) {
        toggleControls(segment_->selectedSegmentIndex());
    }));
    showModel();
}

NoticeLoans::~NoticeLoans() = default;

void NoticeLoans::toggleControls(int segment)
{
    run([this, segment] { model().toggleControls(segment); });
}

void NoticeLoans::buttonPressedDepositDate()
{
    run([this] { model().buttonPressedDepositDate(); });
    openCalendar(this);
}

void NoticeLoans::buttonPressedPickUpDate()
{
    run([this] { model().buttonPressedPickUpDate(); });
    openCalendar(this);
}

void NoticeLoans::getSelectDate(const QDateTime& date)
{
    run([this, &date] { model().getSelectDate(date); });
}

void NoticeLoans::pressedField(DayDepositField f)
{
    switch (f) {
    case F::YearRate:
        model().pressedYearRate();
        break;
    case F::DepositAmount:
        model().pressedDepositAmount();
        break;
    default:
        break;
    }
}
