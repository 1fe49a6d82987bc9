#pragma once

#include "QMXLibrary/View/QMXScrollGridView.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Subscription.h"

#include <memory>
#include <vector>

class QMXScorllGridEditItemView;
class QMXScrollGridItem;
class TZRGridEditViewDelegate;

namespace kit::ui {
class Control;
class GestureRecognizer;
class PanGestureRecognizer;
class TapGestureRecognizer;
}  // namespace kit::ui

// The scroll grid with a home-screen edit mode: a long press on a cell
// starts it; editable cells shake, removable ones show a delete badge, a
// touched editable cell follows the finger and the others make room, and a
// cell held near an edge for 1.5 s scrolls the grid. A tap that picks up
// nothing ends it. While editing, the scroll view's own pan is off and every
// pan is the grid's. Cells that cannot be moved (an "add" cell) keep their
// item in `items`.
class QMXScrollGridEditView : public QMXScrollGridView {
public:
    enum class ScrollDirection { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };
    static constexpr double kEdgeScrollDelay = 1.5;

    explicit QMXScrollGridEditView(const QRectF& frame = QRectF());
    ~QMXScrollGridEditView() override;
    QString className() const override { return QStringLiteral("QMXScrollGridEditView"); }

    void loadItemViews() override;
    void startEditing();
    void endEditing();
    void removeItemView(QMXScorllGridEditItemView& view);

    void didPressedLong(kit::ui::GestureRecognizer& recognizer);
    void didSingleTap(kit::ui::GestureRecognizer& recognizer);
    void didPan(kit::ui::GestureRecognizer& recognizer);
    void deleteButtonPressed(kit::ui::Control& badge);
    void scrollDidDelayScroll();

    kit::ui::View* hitTest(const QPointF& p) override;
    QMXScorllGridEditItemView* hitItemWhenDragMoveWith(const QPointF& p) const;
    void changeGridIndexWithItem(QMXScorllGridEditItemView& target);

    bool isEditing() const { return editing_; }
    bool isAbleDrag() const { return ableDrag_; }
    void setAbleDrag(bool a) { ableDrag_ = a; }
    QMXScorllGridEditItemView* selectedItemView() const;
    TZRGridEditViewDelegate* delegate() const;
    void setDelegate(TZRGridEditViewDelegate* d);
    kit::ui::TapGestureRecognizer* singleTapRecognizer() const { return singleTap_; }
    kit::ui::PanGestureRecognizer* panRecognizer() const { return pan_; }
    bool hasPendingEdgeScroll() const { return static_cast<bool>(timerOfDelayScorll_); }
    ScrollDirection scrollDirection() const { return direction_; }

private:
    std::vector<QMXScorllGridEditItemView*> editCells() const;
    void returnSelectedToSlot();
    void stopEdgeTimer();
    QRectF iconInGrid(const QMXScorllGridEditItemView& cell) const;

    bool editing_ = false;
    bool ableDrag_ = true;
    kit::core::WeakPtr<kit::ui::View> selected_;
    kit::ui::TapGestureRecognizer* singleTap_ = nullptr;
    kit::ui::PanGestureRecognizer* pan_ = nullptr;
    std::unique_ptr<kit::ui::GestureRecognizer> detachedPan_;
    std::unique_ptr<kit::core::Timer> timerOfDelayScorll_;
    ScrollDirection direction_ = ScrollDirection::None;
    QPointF panStartOffset_;
    QPointF panLocation_;
    std::vector<kit::core::Subscription> badgeTaps_;
    kit::core::WeakPtrFactory<QMXScrollGridEditView> weakFactory_{this};
};
