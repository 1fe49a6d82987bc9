#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardViewDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/TdCalendarView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVInputView.h"
#include "kit/core/AlertPresenter.h"
#include "kit/ui/Button.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Subscription.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// A calculator view laid out as rows of title, field and unit over a
// calculator model: the fields show the model's texts, typed fields are
// read back before the model runs, and a typed field that begins editing is
// marked and reported to pressedField(). Rows may sit on panels (0, 1, ...)
// of which one is shown at a time; a view taller than its container is a
// scroll view (ViewBase kit::ui::ScrollView) over its rows.
template <class Model, class ViewBase = kit::ui::View>
class CalculatorFormView : public ViewBase, public KeyBoardViewDelegate {
public:
    using Field = typename Model::Field;
    static constexpr long kNoTag = 0;

    struct Row {
        Field field;
        const char* title;
        const char* unit;
        bool typed;
        long tag = kNoTag;  // keypad rules: 1000... rate fields
        int panel = 0;
        double gapBefore = 0;  // room left above the row for the view's own controls
    };

    Model& model() { return model_; }
    kit::ui::TextField* field(Field f) const { return fields_.at(static_cast<std::size_t>(f)); }
    // The view holding the rows of a panel (the view itself when it has one panel).
    kit::ui::View* panel(int i) { return panels_.empty() ? this : panels_.at(static_cast<std::size_t>(i)); }
    int shownPanel() const { return shownPanel_; }
    void showPanel(int i)
    {
        if (panels_.empty() || i < 0 || i >= static_cast<int>(panels_.size()))
            return;
        shownPanel_ = i;
        for (std::size_t k = 0; k < panels_.size(); ++k)
            panels_[k]->setHidden(static_cast<int>(k) != i);
    }

    void keyBoardDidChanged() override
    {
        readFields();
        model_.keyBoardDidChanged();
        showModel();
    }

protected:
    CalculatorFormView(double height, const std::vector<Row>& rows) : ViewBase(QRectF(0, 0, 320, height)), rows_(rows)
    {
        this->setBackgroundColor(QColor(243, 243, 243));
        const double w = this->bounds().width();
        int panelCount = 1;
        for (const Row& row : rows_)
            panelCount = std::max(panelCount, row.panel + 1);
        if (panelCount > 1) {
            for (int i = 0; i < panelCount; ++i) {
                auto p = std::make_unique<kit::ui::View>(this->bounds());
                p->setBackgroundColor(Qt::transparent);
                p->setAutoresizingMask(kit::ui::FlexibleWidth | kit::ui::FlexibleHeight);
                p->setHidden(i != 0);
                panels_.push_back(this->add(std::move(p)));
            }
        }
        // Rows share the height left by the gaps, at most 40 points each,
        // by the fullest panel.
        std::vector<int> counts(static_cast<std::size_t>(panelCount), 0);
        std::vector<double> gaps(static_cast<std::size_t>(panelCount), 0);
        for (const Row& row : rows_) {
            ++counts[static_cast<std::size_t>(row.panel)];
            gaps[static_cast<std::size_t>(row.panel)] += row.gapBefore;
        }
        double rowHeight = 40;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (counts[i] > 0)
                rowHeight = std::min(rowHeight, (height - 10 - gaps[i]) / static_cast<double>(counts[i]));
        }
        std::vector<double> tops(static_cast<std::size_t>(panelCount), 10);
        for (const Row& row : rows_) {
            kit::ui::View* parent = panel(row.panel);
            double& y = tops[static_cast<std::size_t>(row.panel)];
            y += row.gapBefore;
            rowTops_[static_cast<std::size_t>(row.field)] = y;
            auto title = std::make_unique<kit::ui::Label>(QRectF(12, y, 110, 34));
            title->setText(QString::fromUtf8(row.title));
            title->setFont(kit::ui::systemFont(14));
            parent->add(std::move(title));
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
            kit::ui::TextField* placed = parent->add(std::move(field));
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
            parent->add(std::move(unit));
            y += rowHeight;
        }
        nextTop_ = *std::max_element(tops.begin(), tops.end());
        if constexpr (std::is_base_of_v<kit::ui::ScrollView, ViewBase>) {
            this->setContentSize(QSizeF(w, height));
            this->setShowsVerticalScrollIndicator(false);
        }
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
        modelShown();
    }
    // After the fields: a view shows the rest of the model (button titles).
    virtual void modelShown() {}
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
        kit::ui::Button* placed = field(f)->superview()->add(std::move(b));
        keep(placed->addTarget(kit::ui::ControlEvent::TouchUpInside, [action](kit::ui::Control&) { action(); }));
        return placed;
    }
    // An action sheet of `entries`, the first as its destructive button (index
    // 0); the answer reaches `answer` while this view lives.
    void presentSheet(const QString& title, const QStringList& entries, std::function<void(int)> answer)
    {
        if (entries.isEmpty())
            return;
        kit::core::AlertSpec sheet;
        sheet.style = kit::core::AlertSpec::Style::ActionSheet;
        sheet.title = title;
        sheet.destructiveButton = entries.front();
        sheet.otherButtons = entries.mid(1);
        auto self = this->weak();
        kit::core::AlertPresenter::shared().present(sheet, [self, answer = std::move(answer)](int index) {
            if (self.get())
                answer(index);
        });
    }
    // The calendar opens at the bottom of the work screen's view (the
    // container's superview) and answers `delegate`; the container records it.
    TdCalendarView* openCalendar(CalendarViewDelegate* delegate)
    {
        auto* input = dynamic_cast<ZORVInputView*>(this->superview());
        kit::ui::View* screen = input ? input->superview() : nullptr;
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
        auto* input = dynamic_cast<ZORVInputView*>(this->superview());
        if (!input || !input->tdView())
            return;
        std::shared_ptr<kit::ui::View> gone(input->tdView()->removeFromSuperview());
        input->setTdView(nullptr);
        // Freed after the action that closed it has returned.
        kit::core::RunLoop::main().post([gone] {});
    }
    // Below the last row: where a view puts its own controls.
    double nextTop() const { return nextTop_; }
    // The top of a row's title, in its panel.
    double rowTop(Field f) const { return rowTops_.at(static_cast<std::size_t>(f)); }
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
    std::array<double, static_cast<std::size_t>(Field::Count)> rowTops_{};
    std::vector<kit::ui::View*> panels_;
    int shownPanel_ = 0;
    std::vector<kit::core::Subscription> targets_;
    double nextTop_ = 0;
};
