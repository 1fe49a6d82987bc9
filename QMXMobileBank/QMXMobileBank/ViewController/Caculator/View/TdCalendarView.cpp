/*
 * Paints a month calendar from the model's state and turns touches into model calls. A tap goes to
 * the model with the view's whole-number width, and its answer decides between sliding in another
 * month, repainting and doing nothing. The view keeps no dates itself: draw reads the month, the
 * marks, today and the chosen day from the model each time, so the model must change before a
 * repaint is asked for. The confirm button is a real subview; the arrows and days are only
 * painted, so their hits are worked out from coordinates.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/TdCalendarView.h"

#include "kit/core/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/Touch.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <memory>

using namespace kit::ui;

namespace {

const QColor kGrey30 = QColor::fromRgbF(0.3f, 0.3f, 0.3f);

// Index 0 is Monday and 6 is Sunday; j indexes the array directly, so it must stay within 0 to 6.
QString weekName(int j)
{
    static const char* const names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    return QString::fromUtf8(names[j]);
}

// Here x and y are the top left corner of the text, not its baseline. The font and pen stay set
// afterwards, so line drawing that follows has to set its own pen.
void drawText(QPainter& p, double x, double y, const QString& text, const QFont& font, const QColor& color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(x, y, 400, 60), Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

TdCalendarView::TdCalendarView(const QRectF& frame) : View(frame)
{
    setBackgroundColor(Qt::white);
    auto ok = std::make_unique<Button>();
    ok->titleLabel()->setFont(systemFont(12));
    ok->setTitle(QStringLiteral("确定"));
    ok->setTitleColor(Qt::black);
    ok->setBackgroundImage(Image::named(QStringLiteral("NoticeLoans05.png")));
    ok_ = add(std::move(ok));
    okTarget_ = ok_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { touchAtOK(); });
    // Gives the button its frame at once, without waiting for a first layout pass.
    layoutSubviews();
}

TdCalendarView::~TdCalendarView() = default;

void TdCalendarView::layoutSubviews()
{
    const double w = static_cast<int>(bounds().width());
    const double h = static_cast<int>(bounds().height());
    // The button hangs from the bottom right corner: in a 320 by 260 view its origin is (275,
    // 238).
    ok_->setFrame(QRectF(w - 45, h - 22, 50, 20));
}

void TdCalendarView::movePrevMonth()
{
    model_.movePrevMonth();
    // The slide comes after the model's step because the repaint it asks for must show the new
    // month.
    movePrevNext(false);
}

void TdCalendarView::moveNextMonth()
{
    model_.moveNextMonth();
    movePrevNext(true);
}

void TdCalendarView::movePrevNext(bool next)
{
    // The model has cleared the chosen day; the new month comes in from the
    // side of the arrow and settles in half a second.
    const double w = static_cast<int>(bounds().width());
    // The resting frame is kept before the shift, so the animation ends exactly where the view
    // stood. At a width of 320 the next month starts 320 to the right, the previous one 320 to the
    // left.
    const QRectF home = frame();
    setFrame(home.translated(next ? w : -w, 0));
    setNeedsDisplay();
    View::animate(0.5, [this, home] { setFrame(home); });
}

void TdCalendarView::touchAtOK()
{
    // Without a date the delegate hears nothing, but the calendar is still taken off the screen.
    const auto date = model_.touchAtOK();
    if (date) {
        if (auto* d = delegate_.get())
            d->getSelectDate(*date);
    }
    // Off the screen now; freed after the button's action has returned.
    if (auto self = removeFromSuperview()) {
        // The posted task shares ownership of the view, which keeps this object alive until the
        // run loop has finished with that task.
        std::shared_ptr<View> held(std::move(self));
        kit::core::RunLoop::main().post([held] {});
    }
}

void TdCalendarView::touchesEnded(const Touches& t)
{
    if (t.empty())
        return;
    const QPointF at = t.front()->locationIn(this);
    // The width is cut to a whole number as in draw, so that touches and painting are based on the
    // same columns. The arrow cases only slide, leaving the month's step to the model's
    // touchesEnded.
    switch (model_.touchesEnded(at.x(), at.y(), static_cast<int>(bounds().width()))) {
    case TdCalendarModel::Tap::PrevMonth:
        movePrevNext(false);
        break;
    case TdCalendarModel::Tap::NextMonth:
        movePrevNext(true);
        break;
    case TdCalendarModel::Tap::Date:
        setNeedsDisplay();
        break;
    case TdCalendarModel::Tap::None:
        break;
    }
}

// Paints in layers, where order matters: all days first, then today over its plain cell, then the
// chosen day over both.
void TdCalendarView::draw(QPainter& p, const QRectF& bounds) const
{
    View::draw(p, bounds);
    const int w = static_cast<int>(bounds.width());
    // Whole-number division: a width of 320 gives columns of 45, and the 5 left over stay at the
    // right edge.
    const int cw = w / 7;
    const int rows = model_.weekRows();
    const int gridBottom = TdCalendarModel::kGridTop + TdCalendarModel::kRowHeight * rows;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Title bar.
    QLinearGradient bar(0, 0, 0, 60);
    bar.setColorAt(0, Qt::white);
    bar.setColorAt(0.5, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    bar.setColorAt(1, Qt::white);
    p.fillRect(QRectF(0, 0, w, 60), bar);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(15, 22), QPointF(35, 12), QPointF(35, 32)}));
    p.drawPolygon(QPolygonF({QPointF(w - 15, 22), QPointF(w - 35, 12), QPointF(w - 35, 32)}));

    // Title and week row.
    drawText(p, w / 2 - 75, 0, model_.titleText(), systemFont(30), Qt::black);
    const QFont bold12 = systemFont(12, true);
    // Columns 0 to 4 are the working days in black; 5 and 6, the weekend, are red.
    for (int j = 0; j < 7; ++j)
        drawText(p, 9 + j * cw, 18 + 23, weekName(j), bold12, j < 5 ? QColor(Qt::black) : QColor(Qt::red));

    // Grid lines.
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    p.drawLine(QLineF(0, 60, 0, gridBottom));
    p.drawLine(QLineF(w, 60, w, gridBottom));
    for (int k = 1; k <= 6; ++k) {
        p.setPen(Qt::white);
        p.drawLine(QLineF(k * cw - 1, 60, k * cw - 1, gridBottom));
        p.setPen(kGrey30);
        p.drawLine(QLineF(k * cw + 2, 60, k * cw + 2, gridBottom));
    }
    // One line more than there are rows, to close the grid: five rows give lines at 60, 85 and so
    // on to 185. The 60 and 25 must agree with the model's kGridTop and kRowHeight, which set
    // gridBottom.
    for (int i = 0; i <= rows; ++i) {
        const double y = 60 + 25 * i;
        p.setPen(kGrey30);
        p.drawLine(QLineF(0, y, w, y));
        p.setPen(Qt::white);
        p.drawLine(QLineF(0, y + 3, w, y + 3));
    }

    const QFont bold25 = systemFont(25, true);
    const auto dayText = [](int d) { return QString::asprintf("%2d", d); };
    // A flag of 0 draws no dot, a positive one red and a negative one green, unless the caller
    // forces a colour. The dot is a full stop, which sits low in its line, so it is drawn 14 above
    // the cell's top.
    const auto markDot = [&](int d, const TdCalendarModel::Cell& c, std::optional<QColor> force) {
        const int mark = model_.getDayFlag(d);
        if (mark == 0)
            return;
        const QColor colour = force ? *force : (mark > 0 ? QColor(Qt::red) : QColor::fromRgbF(0, 1, 0.3f));
        drawText(p, c.x + 19, c.y + 6 - 20, QStringLiteral("."), bold25, colour);
    };
    for (int d = 1; d <= model_.dayCount(); ++d) {
        const auto c = model_.cellOfDay(d, w);
        drawText(p, c.x + 15, c.y, dayText(d), bold12, Qt::black);
        markDot(d, c, std::nullopt);
    }

    const int today = model_.todayInShownMonth();
    // The grey fill covers the number and dot from the first pass, so both are drawn again.
    if (today > 0) {
        const auto c = model_.cellOfDay(today, w);
        p.fillRect(QRectF(c.x + 1, c.y, cw + 1, 25), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        drawText(p, c.x + 15, c.y, dayText(today), bold12, Qt::white);
        markDot(today, c, std::nullopt);
    }

    const auto& chosen = model_.currentSelectDate();
    // The selection may belong to another month than the one shown; without this check the same
    // day number would light up here too.
    if (model_.hasSelection() && chosen.year == model_.year() && chosen.month == model_.month()) {
        const auto c = model_.cellOfDay(chosen.day, w);
        if (chosen.day == today) {
            // A chosen today gets a dark blue cell with a brighter one inside, inset by 3 on each
            // side: with columns of 45, 46 by 25 around 40 by 19.
            p.fillRect(QRectF(c.x + 1, c.y, cw + 1, 25), QColor::fromRgbF(0, 0, 0.7f));
            p.fillRect(QRectF(c.x + 4, c.y + 3, cw - 5, 19), QColor::fromRgbF(0, 0, 1));
        } else {
            p.fillRect(QRectF(c.x + 1, c.y, cw + 1, 25), QColor::fromRgbF(0, 0, 1));
        }
        drawText(p, c.x + 15, c.y, dayText(chosen.day), bold12, Qt::white);
        markDot(chosen.day, c, QColor(Qt::white));
    }
    p.restore();
}
