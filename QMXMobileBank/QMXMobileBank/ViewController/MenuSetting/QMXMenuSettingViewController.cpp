/*
 * Lets the user tick menus as favourites and keeps the changes in a working copy until they are
 * saved. loadTableData builds the sections and rows from the shared menu model, and the table asks
 * this controller for headers and cells made from them. Their callbacks come back as select,
 * unselect, open and close calls, which edit the working copy or the shown rows. Saving writes the
 * copy to the model, stores the ids and posts a notification; going back drops it.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/MenuGroupList.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingTableSectionHeadView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingTableViewCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <QVariantList>

#include <algorithm>

using namespace kit::ui;

const QString QMXMenuSettingViewController::kFavoriteMenuCacheKey = QStringLiteral("FavoriteMenuCache");

namespace {

// Compares with isEqual and not by pointer, because the editor's rows are copies of the model's
// menus. The list must hold no null entries.
bool containsMenu(const MenuList& list, const MenuDO& menu)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m->isEqual(menu); });
}

// The leading decimal digits after blanks and a sign; 0 when there are none.
long integerReading(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    long value = 0;
    // The bound stops the reading before it can overflow: 999999 may still take one more digit, so
    // the result stays below ten million. " -12ab" reads as -12.
    for (; i < text.size() && text.at(i).isDigit() && value < 1000000; ++i)
        value = value * 10 + text.at(i).digitValue();
    return negative ? -value : value;
}

}  // namespace

// Reads the shared model, not the editor's working copy, so the model has to be updated first.
// Menus without an id are left out and the order is kept.
void QMXMenuSettingViewController::saveFavoriteMenusCache()
{
    QVariantList ids;
    for (const auto& menu : VYKLoadMenuModel::sharedModel().favoriteMenus()) {
        if (menu && menu->ID())
            ids.append(*menu->ID());
    }
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(kFavoriteMenuCacheKey, ids);
    defaults.synchronize();
}

QVariant QMXMenuSettingViewController::loadFavoriteMenusCache()
{
    auto& defaults = kit::core::UserDefaults::standard();
    // An invalid value means that nothing was ever stored, which differs from a stored empty list.
    return defaults.contains(kFavoriteMenuCacheKey) ? defaults.object(kFavoriteMenuCacheKey) : QVariant();
}

QMXMenuSettingViewController::QMXMenuSettingViewController() = default;
QMXMenuSettingViewController::~QMXMenuSettingViewController() = default;

void QMXMenuSettingViewController::setup()
{
    QMXBaseViewController::setup();
    loadTableData();
}

// The root view owns the table and table_ follows it weakly, so this is null before the view is
// loaded.
TableView* QMXMenuSettingViewController::table() const
{
    return static_cast<TableView*>(table_.get());
}

bool QMXMenuSettingViewController::isMust(const MenuDO& menu) const
{
    return containsMenu(arrayOfMustSelected_, menu);
}

bool QMXMenuSettingViewController::isChosen(const MenuDO& menu) const
{
    return containsMenu(selectedMenuArray_, menu);
}

void QMXMenuSettingViewController::choose(const std::shared_ptr<MenuDO>& menu)
{
    // Keeps the working copy free of duplicates, whichever of a menu's copies is ticked.
    if (!isChosen(*menu))
        selectedMenuArray_.push_back(menu);
}

void QMXMenuSettingViewController::unchoose(const MenuDO& menu)
{
    std::erase_if(selectedMenuArray_, [&](const auto& m) { return m->isEqual(menu); });
}

void QMXMenuSettingViewController::loadTableData()
{
    const VYKLoadMenuModel& model = VYKLoadMenuModel::sharedModel();
    const MenuList all = model.allMenus();
    // Ticking changes this copy; the model keeps its list until the save.
    selectedMenuArray_ = model.favoriteMenus();
    arrayOfMustSelected_ = model.defaultFavoriteMenus();
    std::vector<std::shared_ptr<MenuGroupList>> groups;
    for (const auto& g : all) {
        auto group = MenuGroupList::copyWith(*g);
        group->setStrGroupName(g->title().value_or(QString()));
        group->setOpened(true);
        group->setIsSelected(isChosen(*group));
        for (const auto& m : all) {
            // The id is tested first because two missing optionals compare equal: without it, a
            // menu with no id would collect the menus that have no parent. The last test keeps a
            // menu that names itself as parent out of its own rows.
            if (g->ID() && m->superID() == g->ID() && m != g) {
                auto row = MenuCellDO::copyWith(*m);
                row->setIsSelected(isChosen(*row));
                group->addSubMenu(row);
            }
        }
        // A missing parent id passes, and so does text without leading digits, which reads as 0;
        // "9" passes and "12" does not. A menu with parent "5" can thus be a row under menu 5 and
        // a section as well.
        const bool small = !g->superID() || integerReading(*g->superID()) <= 9;
        if (g->isShow() == QStringLiteral("1") && small)
            groups.push_back(std::move(group));
    }
    tableDataArray_ = std::move(groups);
}

void QMXMenuSettingViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("添加常用"));
    View* root = view();
    const QRectF b = root->bounds();
    auto list = std::make_unique<TableView>(QRectF(0, navHeight(), b.width(), b.height() - navHeight()));
    list->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    list->setDataSource(this);
    list->setTableDelegate(this);
    // Index 0 keeps the table behind the views already there.
    table_ = root->insertSubview(std::move(list), 0)->weak();

    auto back = std::make_shared<QMXBarButtonItem>();
    back->initBackWithTarget(weakFactory_.getWeakPtr(), &QMXMenuSettingViewController::leftBarButtonPressed);
    navBar()->setLeftBarButtonItem(std::move(back));
    auto save = std::make_shared<QMXBarButtonItem>();
    save->initWithTitle(QStringLiteral("保存"), weakFactory_.getWeakPtr(), &QMXMenuSettingViewController::rightBarButtonPressed);
    save->setTitleColor(Qt::black);
    navBar()->setRightBarButtonItem(std::move(save));
    // Comes last, when data source and delegate are in place.
    table()->reloadData();
}

void QMXMenuSettingViewController::close()
{
    // The editor is presented in a stack of its own: that stack goes.
    ViewController* shown = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
    shown->dismissViewController(true);
}

void QMXMenuSettingViewController::leftBarButtonPressed()
{
    close();
}

void QMXMenuSettingViewController::rightBarButtonPressed()
{
    // The locked defaults are shown ticked: they are saved too, after the
    // user's own choice.
    MenuList chosen = selectedMenuArray_;
    for (const auto& must : arrayOfMustSelected_) {
        // With A and B chosen and B and C locked, the saved list is A, B, C.
        if (!containsMenu(chosen, *must))
            chosen.push_back(must);
    }
    // The order matters: the cache is written from the model, and listeners woken by the
    // notification must find the new list there.
    VYKLoadMenuModel::sharedModel().setFavoriteMenus(std::move(chosen));
    saveFavoriteMenusCache();
    kit::core::NotificationCenter::defaultCenter().post(QMXFavoriteViewController::kFavoriteMenusChangedNotification);
    close();
}

// An index outside the data gives null, which the callers treat as nothing to do.
std::shared_ptr<MenuGroupList> QMXMenuSettingViewController::groupAt(int section) const
{
    if (section < 0 || section >= static_cast<int>(tableDataArray_.size()))
        return nullptr;
    return tableDataArray_[static_cast<std::size_t>(section)];
}

std::shared_ptr<MenuDO> QMXMenuSettingViewController::rowAt(IndexPath ip) const
{
    const auto group = groupAt(ip.section);
    const MenuList rows = group ? group->groupDataArray() : MenuList();
    if (ip.row < 0 || ip.row >= static_cast<int>(rows.size()))
        return nullptr;
    // The list is a copy but its pointers are shared, so a change to the row reaches the group's
    // record.
    return rows[static_cast<std::size_t>(ip.row)];
}

void QMXMenuSettingViewController::sectionSelect(int section)
{
    if (const auto group = groupAt(section)) {
        group->setIsSelected(!group->isSelected());
        // The group record itself joins the choice, and through a save the model.
        choose(group);
    }
}

void QMXMenuSettingViewController::sectionUnselect(int section)
{
    if (const auto group = groupAt(section)) {
        group->setIsSelected(!group->isSelected());
        // The group is a copy, yet matching by isEqual also removes the model's own menu taken
        // over at load.
        unchoose(*group);
    }
}

void QMXMenuSettingViewController::cellSelect(IndexPath ip)
{
    if (const auto row = rowAt(ip)) {
        // Rows are stored as plain menus; the cast reaches the tick of the editor's row type.
        if (auto* cell = dynamic_cast<MenuCellDO*>(row.get()))
            cell->setIsSelected(!cell->isSelected());
        choose(row);
    }
}

void QMXMenuSettingViewController::cellUnselect(IndexPath ip)
{
    if (const auto row = rowAt(ip)) {
        if (auto* cell = dynamic_cast<MenuCellDO*>(row.get()))
            cell->setIsSelected(!cell->isSelected());
        unchoose(*row);
    }
}

void QMXMenuSettingViewController::sectionClose(int section)
{
    const auto group = groupAt(section);
    if (!group)
        return;
    TableView* list = table();
    // Counted before the flag flips, since numberOfRows reports 0 for a closed section.
    const int shown = list ? list->numberOfRows(section) : 0;
    // Flipped before the rows are deleted, so that the data source already agrees with the table's
    // new count.
    group->setOpened(!group->opened());
    if (shown > 0 && list) {
        std::vector<IndexPath> rows;
        for (int r = 0; r < shown; ++r)
            rows.push_back({section, r});
        // Kept for sectionOpen to put back. Closing section 2 with three rows stores (2,0), (2,1)
        // and (2,2).
        group->setIndexPaths(rows);
        list->deleteRows(rows);
    }
}

void QMXMenuSettingViewController::sectionOpen(int section)
{
    const auto group = groupAt(section);
    if (!group)
        return;
    group->setOpened(!group->opened());
    // A section closed while empty has no stored paths, so just its flag changes.
    if (!group->indexPaths().empty() && table())
        table()->insertRows(group->indexPaths());
    group->setIndexPaths({});
}

int QMXMenuSettingViewController::numberOfSections(TableView&)
{
    return static_cast<int>(tableDataArray_.size());
}

int QMXMenuSettingViewController::numberOfRows(TableView&, int section)
{
    const auto group = groupAt(section);
    if (!group)
        return 0;
    // Closing hides the rows from the table but leaves them in the group.
    return group->opened() ? static_cast<int>(group->groupDataArray().size()) : 0;
}

std::unique_ptr<View> QMXMenuSettingViewController::viewForHeader(TableView& list, int section)
{
    const auto group = groupAt(section);
    if (!group)
        return nullptr;
    const bool must = isMust(*group);
    // The tick is drawn from the working copy and the locked list, so a header made anew shows the
    // current choice.
    auto head = std::make_unique<QMXMenuSettingTableSectionHeadView>(
        QRectF(0, 0, list.bounds().width(), kRowHeight), group->ID().value_or(QString()), group->strGroupName(),
        group->detail().value_or(QString()), section, group->opened(), must || isChosen(*group));
    // A locked group loses its tick's touches, but its background can still open and close it.
    head->selectButton()->setEnabled(!must);
    // The callbacks hold the controller weakly, so a header that outlives it does nothing when
    // touched.
    auto weak = weakFactory_.getWeakPtr();
    head->setSelectAction([weak](int s, bool selected) {
        // The header has flipped already and passes its new state, which picks the matching call
        // here.
        if (QMXMenuSettingViewController* self = weak.get())
            selected ? self->sectionSelect(s) : self->sectionUnselect(s);
    });
    head->setToggleAction([weak](int s, bool opened) {
        if (QMXMenuSettingViewController* self = weak.get())
            opened ? self->sectionOpen(s) : self->sectionClose(s);
    });
    return head;
}

std::unique_ptr<TableViewCell> QMXMenuSettingViewController::cellForRow(TableView& list, IndexPath ip)
{
    const auto row = rowAt(ip);
    if (!row)
        return nullptr;
    const bool must = isMust(*row);
    auto cell = std::make_unique<QMXMenuSettingTableViewCell>(QRectF(0, 0, list.bounds().width(), kRowHeight),
                                                              row->ID().value_or(QString()),
                                                              row->title().value_or(QString()), ip, must || isChosen(*row));
    // Unlike a header, a locked row has nothing else to touch, so the whole cell is switched off.
    if (must) {
        cell->selectButton()->setEnabled(false);
        cell->setUserInteractionEnabled(false);
    }
    auto weak = weakFactory_.getWeakPtr();
    cell->setSelectAction([weak](IndexPath at, bool selected) {
        if (QMXMenuSettingViewController* self = weak.get())
            selected ? self->cellSelect(at) : self->cellUnselect(at);
    });
    return cell;
}
