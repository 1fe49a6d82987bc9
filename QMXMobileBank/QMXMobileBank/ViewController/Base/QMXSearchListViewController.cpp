/*
 * Runs a filtered list screen: a table, a header with three filter buttons, and one picker sheet
 * that the buttons share. A button press goes through showSelectedViewWithIndex, which points the
 * sheet at that filter's choices; confirming hands the picker to the subclass's submitSelection,
 * and pickerSelected turns the stored rows into button titles. Load results arrive through the
 * model delegate methods and end the pull state. loadView must run before initScrollView and
 * initSearchHeadView, because both dereference the table it makes.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXSearchListViewController.h"

#include "QMXMobileBank/QMXMobileBank/View/QMXListLoading.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXSearchListParts.h"
#include "QMXMobileBank/QMXMobileBank/View/VYKHitTestView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/View/QMXPickerSelectedView.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <QUrl>

using namespace kit::ui;

QMXSearchListViewController::QMXSearchListViewController() = default;

QMXSearchListViewController::~QMXSearchListViewController()
{
    stopCallbacks();
}

// The callbacks can end in pure virtuals such as submitSelection, so a subclass has to cut them
// while its own part still exists. The repeat call in the base destructor comes too late for that.
void QMXSearchListViewController::stopCallbacks()
{
    weakFactory_.invalidateWeakPtrs();
}

QString QMXSearchListViewController::encoded(const QString& value)
{
    // Percent-encoded output is plain ASCII, so Latin-1 loses nothing. As an example, "a&b"
    // becomes "a%26b" and cannot split the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void QMXSearchListViewController::setup()
{
    QMXBaseScrollViewController::setup();
    selectedCategory_ = 0;
    selectedType_ = 0;
    selectedDistance_ = 0;
    // No filter has index -1, so the first press of any button passes the check in
    // showSelectedViewWithIndex.
    selectedIndex_ = -1;
}

// The table, in place of the interface file; its top edge is the bar's bottom edge.
void QMXSearchListViewController::loadView()
{
    QMXBaseScrollViewController::loadView();
    view()->setBackgroundColor(QColor(238, 238, 238));
    tableView_ = QMXSearchListParts::addTable(*view(), navHeight(), this, this);
}

void QMXSearchListViewController::initScrollView()
{
    QMXBaseScrollViewController::initScrollView();
    QMXListLoading::installPullToRefresh(*tableView_, weakFactory_.getWeakPtr());
    QMXListLoading::installPullToLoadMore(*tableView_, weakFactory_.getWeakPtr());
}

void QMXSearchListViewController::initSearchHeadView()
{
    // value(0) gives an empty title when a list has no entries, where at(0) would assert.
    const auto head = QMXSearchListParts::addHead(
        *tableView_, {arrayOfCategorys_.value(0), arrayOfTypes_.value(0), arrayOfDistances_.value(0)},
        weakFactory_.getWeakPtr(), targets_);
    viewOfHead_ = head.view;
    buttonOfSearchCategory_ = head.buttons[0];
    buttonOfSearchType_ = head.buttons[1];
    buttonOfSearchArea_ = head.buttons[2];
}

void QMXSearchListViewController::initHitTestView()
{
    auto weak = weakFactory_.getWeakPtr();
    hitTestView_ = QMXSearchListParts::addHitTestView(*view(), [weak](VYKHitTestView& v, const QPointF& p) {
        if (auto* self = weak.get())
            self->outsideTouch(v, p);
    });
}

void QMXSearchListViewController::outsideTouch(VYKHitTestView& hit, const QPointF& point)
{
    if (viewOfHead_)
        sheet_.closeOnOutsideTouch(hit, point, *viewOfHead_,
                                   {buttonOfSearchCategory_, buttonOfSearchType_, buttonOfSearchArea_});
}

void QMXSearchListViewController::showSelectedViewWithIndex(int index)
{
    // Without the reset to -1 in hadDissmiss below, this check would keep a filter from being
    // opened twice in a row.
    if (index == selectedIndex_)
        return;
    if (index == 2)
        autoShowAreaPicker_ = false;
    selectedIndex_ = index;
    QMXPickerSelectedView* sheet = sheet_.ensure();

    auto weak = weakFactory_.getWeakPtr();
    // One wheel of the filter's choices, or the screen's area wheels.
    AreaWheels wheels;
    if (index == 2 && isAreaChosen()) {
        wheels = areaWheels();
    } else {
        const QStringList choices = index == 0 ? arrayOfCategorys_ : index == 1 ? arrayOfTypes_ : arrayOfDistances_;
        // The choices are captured by copy, so a later change to the screen's lists does not alter
        // the rows of an open sheet. The selected row is read from the screen at each call
        // instead.
        wheels.rows = [choices](int) { return static_cast<int>(choices.size()); };
        wheels.title = [choices](int row, int) { return choices.value(row); };
        wheels.selectedRow = [weak, index](int) {
            auto* self = weak.get();
            if (!self)
                return 0;
            return index == 0 ? self->selectedCategory_ : index == 1 ? self->selectedType_ : self->selectedDistance_;
        };
        // Turning a plain filter's wheel stores nothing; the row counts only when submit passes
        // the picker on.
        wheels.selected = [](int, int) {};
    }
    const int count = wheels.count;
    sheet->component = [count] { return count; };
    // A wheel past the current count gets harmless answers instead of reaching functions that know
    // only their own wheels. With count 1, asking for wheel 1 gives 2 rows, empty titles and
    // selected row 0, and a selection there is ignored.
    sheet->row = [count, rows = wheels.rows](int wheel) { return wheel < count ? rows(wheel) : 2; };
    sheet->title = [count, title = wheels.title](int row, int wheel) {
        return wheel < count ? title(row, wheel) : QString();
    };
    sheet->selectedRow = [count, selectedRow = wheels.selectedRow](int wheel) {
        return wheel < count ? selectedRow(wheel) : 0;
    };
    sheet->selected = [count, selected = wheels.selected](int row, int wheel) {
        if (wheel < count)
            selected(row, wheel);
    };
    sheet->hadDissmiss = [weak] {
        if (auto* self = weak.get())
            self->selectedIndex_ = -1;
    };
    sheet->submit = [weak, index](PickerView& picker) {
        if (auto* self = weak.get())
            self->submitSelection(index, picker);
    };
    if (!sheet->isShow())
        sheet->show();
    // When the sheet is already open on another filter, show is skipped and this reload alone
    // brings in the new wheels.
    sheet->reload();
}

void QMXSearchListViewController::pickerSelected()
{
    // The three buttons are set together in initSearchHeadView, so one check covers them all.
    if (!buttonOfSearchCategory_)
        return;
    buttonOfSearchCategory_->setTitle(arrayOfCategorys_.value(selectedCategory_));
    // The third button shows either the distance or the area. If the chosen area has no title, the
    // button keeps the one it had.
    if (!isAreaChosen())
        buttonOfSearchArea_->setTitle(arrayOfDistances_.value(selectedDistance_));
    else if (const std::optional<QString> area = chosenAreaTitle())
        buttonOfSearchArea_->setTitle(*area);
    buttonOfSearchType_->setTitle(arrayOfTypes_.value(selectedType_));
}

void QMXSearchListViewController::loadMoreData()
{
    if (VYKRequestListModel* model = listModel())
        model->loadMore();
}

void QMXSearchListViewController::endLoading()
{
    const VYKRequestListModel* model = listModel();
    if (tableView_)
        QMXListLoading::endLoading(*tableView_, model && model->isLoadmore());
}

void QMXSearchListViewController::modelFinishLoad(VYKRequestListModel* model)
{
    QMXListLoading::finishLoad(*tableView_, *model);
}

void QMXSearchListViewController::modelFailLoad(VYKRequestListModel*, const QString&)
{
    // The error text goes unused here; a subclass that wants to show it must override this method.
    endLoading();
}

int QMXSearchListViewController::numberOfRows(TableView&, int)
{
    return QMXListLoading::rowCount(listModel());
}
