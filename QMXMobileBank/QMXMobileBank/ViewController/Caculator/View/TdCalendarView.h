#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/TdCalendarModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalendarViewDelegate.h"
#include "kit/core/Subscription.h"
#include "kit/ui/View.h"

namespace kit::ui {
class Button;
}

// The deposit calculators' drawn month calendar over its model: title bar
// with arrows, a Monday-first week row, the day grid with today and the
// chosen day, and "确定", which hands the day to the delegate and takes the
// calendar off the screen.
class TdCalendarView : public kit::ui::View {
public:
    explicit TdCalendarView(const QRectF& frame);
    ~TdCalendarView() override;
    QString className() const override { return QStringLiteral("TdCalendarView"); }

    TdCalendarModel& model() { return model_; }
    const TdCalendarModel& model() const { return model_; }

    // Not owned: a delegate that went away is not told.
    void setCalendarViewDelegate(CalendarViewDelegate* d)
    {
        delegate_ = d ? d->calendarDelegateWeakPtr() : nullptr;
    }
    CalendarViewDelegate* calendarViewDelegate() const { return delegate_.get(); }

    void movePrevMonth();
    void moveNextMonth();
    void touchAtOK();
    kit::ui::Button* okButton() const { return ok_; }

    void touchesEnded(const kit::ui::Touches& t) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;
    void layoutSubviews() override;

private:
    // Slides the new month in from the side it comes from.
    void movePrevNext(bool next);

    TdCalendarModel model_;
    kit::ui::Button* ok_ = nullptr;
    kit::core::Subscription okTarget_;
    kit::core::WeakPtr<CalendarViewDelegate> delegate_;
};
