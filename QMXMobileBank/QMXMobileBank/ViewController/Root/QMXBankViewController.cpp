/*
 * Shows the bank menus of the shared menu model in the inherited grid, cut shorter on low screens.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXBankViewController.h"

#include "QMXLibrary/View/QMXScrollGridView.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/core/Device.h"

void QMXBankViewController::viewDidLoad()
{
    QMXGridMenuViewController::viewDidLoad();
    reloadgridView();
}

void QMXBankViewController::reloadgridView()
{
    QMXScrollGridView* grid = gridView();
    if (!grid || kit::core::Device::profile().screenHeight >= kShortScreen)
        return;
    QRectF f = grid->frame();
    f.setHeight(f.height() - kShorterBy);
    // Each call takes off another kShorterBy, so it is made once per view load.
    grid->setFrame(f);
}

MenuList QMXBankViewController::menus() const
{
    return VYKLoadMenuModel::sharedModel().bankMenus();
}
