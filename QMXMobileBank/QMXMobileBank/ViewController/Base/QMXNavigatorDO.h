#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXNavigatorButtonDO.h"
#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>
#include <QVariant>

// The bar a page asks for (command 02): a title and two buttons, both
// always made (a missing one does not exist).
class QMXNavigatorDO : public QMXObject {
public:
    QMXNavigatorDO() = default;
    explicit QMXNavigatorDO(const QVariant& dict) { initWithDict(dict); }
    void initWithDict(const QVariant& dict);

    const QString& title() const { return title_; }
    const QMXNavigatorButtonDO& leftButton() const { return leftButton_; }
    const QMXNavigatorButtonDO& rightButton() const { return rightButton_; }
    QVariantMap toDict() const override;

private:
    QString title_;
    QMXNavigatorButtonDO leftButton_;
    QMXNavigatorButtonDO rightButton_;
};
