#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuItem.h"
#include "QMXLibrary/Obj/QMXObject.h"

#include <QVariant>

#include <optional>
#include <vector>

// A page's action menu (command 10): its entries in the page's order.
class QMXActiveMenuDO : public QMXObject {
public:
    // None for anything but a list with at least one element.
    static std::optional<QMXActiveMenuDO> initWithMenuDic(const QVariant& list);

    const std::vector<QMXActiveMenuItem>& itemList() const { return itemList_; }
    QVariantMap toDict() const override;

private:
    std::vector<QMXActiveMenuItem> itemList_;
};
