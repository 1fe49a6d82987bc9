#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardViewDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/TdCalendarView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVInputView.h"
#include "kit/ui/Button.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Subscription.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// A calculator view laid out as rows of title, field and unit over a
// calculator model: the fields show the model's texts, typed fields are
// read back before the model runs, and a typed field that begins editing is
// marked and reported to pressedField().
template <class Model>
class CalculatorFormView : public kit::ui::View, public KeyBoardViewDelegate {
public:
    using Field = typename Model::Field;
    static constexpr long kNoTag = 0;

    struct Row {
        Field field;
        const char* title;
        const char* unit;
        bool typed;
        long tag = kNoTag;  // keypad rules: 1000... rate fields
    };

    Model& model() { return model_; }
    kit::ui::TextField* field(Field f) const { return fields_.at(static_cast<std::size_t>(f)); }

    void keyBoardDidChanged() override
    {
        readFields();
        model_.keyBoardDidChanged();
        showModel();
    }

protected:
    CalculatorFormView(double height, const std::vector<Row>& rows) : View(QRectF(0, 0, 320, height)), rows_(rows)
    {
        setBackgroundColor(QColor(243, 243, 243));
        const double w = bounds().width();
        // Rows share the view's height, at most 40 points each.
        const double rowHeight = rows_.empty() ? 40 : std::min(40.0, (height - 10) / static_cast<double>(rows_.size()));
        double y = 10;
        for (const Row& row : rows_) {
            auto title = std::make_unique<kit::ui::Label>(QRectF(12, y, 110, 34));
            title->setText(QString::fromUtf8(row.title));
            title->setFont(kit::ui::systemFont(14));
            add(std::move(title));
            auto field = std::make_unique<kit::ui::TextField>(QRectF(125, y + 2, w - 165, 30));
            field->setFont(kit::ui::systemFont(15));
            field->setBackgroundColor(row.typed ? QColor(Qt::white) : QColor(236, 236, 236));
            field->layer().setBorderColor(kBorder());
            field->layer().setBorderWidth(1);
            field->layer().setCornerRadius(3);
            field->setAutoresizingMask(kit::ui::FlexibleWidth);
            field->setTag(row.tag);
            // Results are shown, not typed.
            field->setEnabled(row.typed);
            kit::ui::TextField* placed = add(std::move(field));
            fields_[static_cast<std::size_t>(row.field)] = placed;
            if (row.typed) {
                const Field f = row.field;
                targets_.push_back(placed->addTarget(kit::ui::ControlEvent::EditingDidBegin,
                                                     [this, f](kit::ui::Control&) { beganEditing(f); }));
            }
            auto unit = std::make_unique<kit::ui::Label>(QRectF(w - 36, y, 30, 34));
            unit->setText(QString::fromUtf8(row.unit));
            unit->setFont(kit::ui::systemFont(14));
            unit->setAutoresizingMask(kit::ui::FlexibleLeftMargin);
            add(std::move(unit));
            y += rowHeight;
        }
        nextTop_ = y;
    }

    // The field's own action in the model (its checks and alerts).
    virtual void pressedField(Field f) = 0;

    // Runs a model operation between reading the fields and showing them.
    void run(const std::function<void()>& op)
    {
        readFields();
        op();
        showModel();
    }
    void showModel()
    {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i])
                fields_[i]->setText(model_.text(static_cast<Field>(i)));
        }
    }
    void readFields()
    {
        for (const Row& row : rows_) {
            if (row.typed)
                model_.setText(row.field, field(row.field)->text());
        }
    }
    // A transparent control over a field that is chosen, not typed.
    kit::ui::Button* addChooser(Field f, std::function<void()> action)
    {
        auto b = std::make_unique<kit::ui::Button>(field(f)->frame());
        b->setBackgroundColor(Qt::transparent);
        b->setAutoresizingMask(kit::ui::FlexibleWidth);
        kit::ui::Button* placed = add(std::move(b));
        keep(placed->addTarget(kit::ui::ControlEvent::TouchUpInside, [action](kit::ui::Control&) { action(); }));
        return placed;
    }
    // The calendar opens at the bottom of the work screen's view (the
    // container's superview) and answers `delegate`; the container records it.
    TdCalendarView* openCalendar(CalendarViewDelegate* delegate)
    {
        auto* input = dynamic_cast<ZORVInputView*>(superview());
        View* screen = input ? input->superview() : nullptr;
        if (!screen)
            return nullptr;
        if (auto* old = dynamic_cast<TdCalendarView*>(input->tdView()))
            return old;
        const double w = screen->bounds().width();
        const double h = 240;
        auto made = std::make_unique<TdCalendarView>(QRectF(0, screen->bounds().height() - h, w, h));
        made->setCalendarViewDelegate(delegate);
        TdCalendarView* calendar = screen->add(std::move(made));
        input->setTdView(calendar);
        return calendar;
    }
    void closeCalendar()
    {
        auto* input = dynamic_cast<ZORVInputView*>(superview());
        if (!input || !input->tdView())
            return;
        std::shared_ptr<View> gone(input->tdView()->removeFromSuperview());
        input->setTdView(nullptr);
        // Freed after the action that closed it has returned.
        kit::core::RunLoop::main().post([gone] {});
    }
    // Below the last row: where a view puts its own controls.
    double nextTop() const { return nextTop_; }
    void keep(kit::core::Subscription s) { targets_.push_back(std::move(s)); }

private:
    static QColor kBorder() { return QColor(200, 200, 200); }

    void beganEditing(Field f)
    {
        for (const Row& row : rows_) {
            if (row.typed)
                field(row.field)->layer().setBorderColor(row.field == f ? QColor(214, 33, 39) : kBorder());
        }
        readFields();
        model_.setEditingField(f);
        pressedField(f);
        showModel();
    }

    Model model_;
    std::vector<Row> rows_;
    std::array<kit::ui::TextField*, static_cast<std::size_t>(Field::Count)> fields_{};
    std::vector<kit::core::Subscription> targets_;
    double nextTop_ = 0;
};
