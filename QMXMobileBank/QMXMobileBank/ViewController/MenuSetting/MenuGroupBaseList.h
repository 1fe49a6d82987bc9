#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/MenuCellDO.h"

// A group of the editor: its rows are the record's sub-menus.
class MenuGroupBaseList : public MenuCellDO {
public:
    const QString& strGroupName() const { return groupName_; }
    void setStrGroupName(const QString& n) { groupName_ = n; }
    // The group's rows (none yet: empty).
    MenuList groupDataArray() const { return subMenus().value_or(MenuList()); }

private:
    QString groupName_;
};
