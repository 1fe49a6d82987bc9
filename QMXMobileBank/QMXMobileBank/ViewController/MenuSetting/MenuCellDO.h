#pragma once

#include "QMXMobileBank/QMXMobileBank/DataObject/MenuDO.h"

// One row of the favourite-menu editor: a menu with its tick.
class MenuCellDO : public MenuDO {
public:
    // A new unticked record with the menu's fields (not its default-favourite
    // flag, adverts or children).
    static std::shared_ptr<MenuCellDO> copyWith(const MenuDO& menu);

    bool isSelected() const { return selected_; }
    void setIsSelected(bool s) { selected_ = s; }
    QString description() const { return title().value_or(QString()); }

protected:
    void copyFieldsFrom(const MenuDO& menu);

private:
    bool selected_ = false;
};
