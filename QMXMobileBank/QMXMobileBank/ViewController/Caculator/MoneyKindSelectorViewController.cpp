/*
 * Fills the area below the navigation header with a table that this controller feeds and listens
 * to. The table asks cellForRow for its content and reports a tap to didSelectRow, which resets
 * the linked exchange view and then pops the screen. That view belongs to someone else and is held
 * weakly, so it has to be set before the tap and may be gone by then.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/MoneyKindSelectorViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/ForeignExchangeView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

using namespace kit::ui;

MoneyKindSelectorViewController::MoneyKindSelectorViewController() = default;

MoneyKindSelectorViewController::~MoneyKindSelectorViewController() = default;

ForeignExchangeView* MoneyKindSelectorViewController::foreignExchangeView() const
{
    // The cast down from View holds because the setter accepts nothing but a ForeignExchangeView.
    // A view that has been destroyed comes back as null.
    return static_cast<ForeignExchangeView*>(foreignExchangeView_.get());
}

void MoneyKindSelectorViewController::setForeignExchangeView(ForeignExchangeView* v)
{
    // Null drops the link; it is tested first because weak() needs a live object.
    foreignExchangeView_ = v ? v->weak() : kit::core::WeakPtr<View>();
}

void MoneyKindSelectorViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setNavShowBack(true);
    View* root = view();
    const double top = navHeight();
    auto table = std::make_unique<TableView>(QRectF(0, top, root->bounds().width(), root->bounds().height() - top));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The root view takes ownership, so table_ is a borrowed pointer and stays null until
    // viewDidLoad has run.
    table_ = root->add(std::move(table));
    table_->setDataSource(this);
    table_->setTableDelegate(this);
}

void MoneyKindSelectorViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

std::unique_ptr<TableViewCell> MoneyKindSelectorViewController::cellForRow(TableView& table, IndexPath)
{
    auto cell = table.dequeueReusableCellOf<TableViewCell>(kIdentifier);
    if (!cell)
        cell = std::make_unique<TableViewCell>(kIdentifier);
    cell->textLabel()->setText(QStringLiteral("日元"));
    return cell;
}

void MoneyKindSelectorViewController::didSelectRow(TableView&, IndexPath)
{
    // With the exchange view gone there is nothing to reset, but the screen still goes back.
    if (ForeignExchangeView* fx = foreignExchangeView())
        fx->clearOriginalKind();
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}
