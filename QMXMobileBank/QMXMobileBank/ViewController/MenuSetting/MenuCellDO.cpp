/*
 * Makes an editor row as a separate object, so that ticking it leaves the source menu alone.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/MenuCellDO.h"

std::shared_ptr<MenuCellDO> MenuCellDO::copyWith(const MenuDO& menu)
{
    auto cell = std::make_shared<MenuCellDO>();
    cell->copyFieldsFrom(menu);
    return cell;
}

// Groups are filled through this too. A field added to MenuDO has to be added here, or the copies
// keep its default.
void MenuCellDO::copyFieldsFrom(const MenuDO& menu)
{
    setID(menu.ID());
    setSuperID(menu.superID());
    setTitle(menu.title());
    setDetail(menu.detail());
    setImgName(menu.imgName());
    setImgHightlightName(menu.imgHightlightName());
    setUrl(menu.url());
    setIsNeedLogin(menu.isNeedLogin());
    setIsEditable(menu.isEditable());
    setIsRemoveable(menu.isRemoveable());
    setUserInfo(menu.userInfo());
    setIS_NATIVE(menu.IS_NATIVE());
    setIsShow(menu.isShow());
}
