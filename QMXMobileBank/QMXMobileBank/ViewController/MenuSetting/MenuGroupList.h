#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/MenuGroupBaseList.h"
#include "kit/ui/IndexPath.h"

#include <vector>

// One section of the editor: a group, whether it is open, and the rows taken
// out when it was closed.
class MenuGroupList : public MenuGroupBaseList {
public:
    static std::shared_ptr<MenuGroupList> copyWith(const MenuDO& menu);

    bool opened() const { return opened_; }
    void setOpened(bool o) { opened_ = o; }
    const std::vector<kit::ui::IndexPath>& indexPaths() const { return indexPaths_; }
    void setIndexPaths(std::vector<kit::ui::IndexPath> p) { indexPaths_ = std::move(p); }

private:
    bool opened_ = false;
    std::vector<kit::ui::IndexPath> indexPaths_;
};
