#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>
#include <QVariant>

// A page's wait-view record, kept with the other page records; no command
// makes one.
class QMXWaitViewDO : public QMXObject {
public:
    QMXWaitViewDO() = default;
    // Anything but a dictionary reads as one without keys.
    explicit QMXWaitViewDO(const QVariant& dict);

    const QString& msg() const { return msg_; }
    const QString& callback() const { return callback_; }
    QVariantMap toDict() const override;

private:
    QString msg_;
    QString callback_;
};
