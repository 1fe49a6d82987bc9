/*
 * Builds a deposit form whose two dates are picked on a calendar and whose other inputs are typed
 * or chosen on a segment. User actions pass through run, which reads the typed fields into the
 * model, performs the model's operation and shows the result. A date button tells the model first
 * and then opens the calendar, whose answer returns through getSelectDate. The model can take the
 * calendar down through its closeCalendar hook.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/NoticeLoansModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorFormView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalendarViewDelegate.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/ui/SegmentedControl.h"

// The design the notice and current deposit views share: deposit and
// pick-up dates on the calendar, amount and rate typed, a segmented control
// for the notice days.
template <class Model>
class DayDepositView : public CalculatorFormView<Model>, public CalendarViewDelegate {
    using Base = CalculatorFormView<Model>;
    using F = DayDepositField;

public:
    // Six rows would get (262 - 10) / 6 = 42 points each, so the base class's limit of 40 applies.
    static constexpr double kHeight = 262;
    static constexpr long kRateFieldTag = 1000;

    kit::ui::SegmentedControl* segmentedController() const { return segment_; }
    kit::ui::Button* depositDateButton() const { return depositDate_; }
    kit::ui::Button* pickUpDateButton() const { return pickUpDate_; }

    // Index 0 is the one-day notice and 1 the seven-day notice, in the order of the segment's
    // titles.
    void toggleControls(int segment)
    {
        Base::run([this, segment] { Base::model().toggleControls(segment); });
    }
    void buttonPressedDepositDate()
    {
        // Both date buttons open the calendar with the same delegate, and its answer carries just
        // a date. This model call is what distinguishes a deposit date from a pick-up date, so it
        // must not be dropped.
        Base::run([this] { Base::model().buttonPressedDepositDate(); });
        Base::openCalendar(this);
    }
    void buttonPressedPickUpDate()
    {
        Base::run([this] { Base::model().buttonPressedPickUpDate(); });
        // If the calendar is already open, for the other date say, openCalendar returns that one
        // instead of adding a second.
        Base::openCalendar(this);
    }
    void getSelectDate(const QDateTime& date) override
    {
        // Capturing the date by reference is fine because run calls the operation before it
        // returns.
        Base::run([this, &date] { Base::model().getSelectDate(date); });
    }

protected:
    DayDepositView()
        : Base(kHeight, {
                            {F::DepositDate, "存入日期", "", false},
                            {F::PickUpDate, "提取日期", "", false},
                            {F::DepositAmount, "存入金额", "元", true},
                            {F::YearRate, "年利率", "%", true, kRateFieldTag},
                            {F::InterestTax, "利息税", "元", false},
                            {F::PrincipalAndInterest, "本息合计", "元", false},
                        })
    {
        Model& m = Base::model();
        // The rates the hub prefetched, when they have arrived.
        m.setDepositDict(QMXMBankGlobal::sharedData().DepositDict().value_or(QVariantMap()));
        m.CaclWorkDidRefresh();
        // The model knows nothing of views, so it closes the calendar through this hook. The call
        // does nothing when no calendar is open. The model is a member of this view, so the
        // captured pointer lasts as long as the model does.
        m.closeCalendar = [this] { Base::closeCalendar(); };
        // The date fields are disabled because they are not typed; a transparent button laid over
        // each one takes the touch. The fields must already exist, as the button copies their
        // frame.
        depositDate_ = Base::addChooser(F::DepositDate, [this] { buttonPressedDepositDate(); });
        pickUpDate_ = Base::addChooser(F::PickUpDate, [this] { buttonPressedPickUpDate(); });
        const double w = Base::bounds().width();
        auto segment = std::make_unique<kit::ui::SegmentedControl>(
            QStringList{QStringLiteral("一天通知"), QStringLiteral("七天通知")},
            QRectF(40, Base::nextTop() + 2, w - 80, 26));
        // Set before the target is attached, so the starting choice does not run toggleControls.
        segment->setSelectedSegmentIndex(0);
        segment_ = Base::add(std::move(segment));
        Base::keep(segment_->addTarget(kit::ui::ControlEvent::ValueChanged, [this](kit::ui::Control&) {
            toggleControls(segment_->selectedSegmentIndex());
        }));
        // Comes last so that the fields show what the setup above has put in the model.
        Base::showModel();
    }

    // The amount and the rate are the typed rows, so no other field is reported here.
    void pressedField(DayDepositField f) override
    {
        if (f == F::YearRate)
            Base::model().pressedYearRate();
        else if (f == F::DepositAmount)
            Base::model().pressedDepositAmount();
    }

private:
    kit::ui::SegmentedControl* segment_ = nullptr;
    kit::ui::Button* depositDate_ = nullptr;
    kit::ui::Button* pickUpDate_ = nullptr;
};
