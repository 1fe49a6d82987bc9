/*
 * Makes a section from a menu, still closed, unnamed and without rows.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/MenuGroupList.h"

std::shared_ptr<MenuGroupList> MenuGroupList::copyWith(const MenuDO& menu)
{
    auto group = std::make_shared<MenuGroupList>();
    group->copyFieldsFrom(menu);
    return group;
}
