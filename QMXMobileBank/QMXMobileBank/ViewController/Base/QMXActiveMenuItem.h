#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>
#include <QVariant>

// One entry of a page's action menu (command 10).
class QMXActiveMenuItem : public QMXObject {
public:
    QMXActiveMenuItem() = default;
    // Anything but a dictionary reads as one without keys.
    explicit QMXActiveMenuItem(const QVariant& dict);

    const QString& strItemName() const { return strItemName_; }
    const QString& strJSFunc() const { return strJSFunc_; }
    QVariantMap toDict() const override;

private:
    QString strItemName_;
    QString strJSFunc_;
};
