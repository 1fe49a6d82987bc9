#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>
#include <QVariant>

#include <optional>

// One button of the bar a page asks for (command 02).
class QMXNavigatorButtonDO : public QMXObject {
public:
    QMXNavigatorButtonDO() = default;
    // Anything but a dictionary reads as one without keys.
    explicit QMXNavigatorButtonDO(const QVariant& dic) { initWithDic(dic); }
    void initWithDic(const QVariant& dic);

    // Only the text "true" makes the button.
    bool exist() const { return exist_; }
    const QString& name() const { return name_; }
    // The script as the page gave it; none when an existing button has no "func".
    const std::optional<QString>& func() const { return func_; }
    QVariantMap toDict() const override;

private:
    bool exist_ = false;
    QString name_;
    std::optional<QString> func_ = QString();
};
