/*
 * Reads "msg" and "callback" from a dictionary but writes them as "_msg" and "_callback", so the
 * constructor does not read back what toDict returns.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXWaitViewDO.h"

#include <QVariantMap>

QMXWaitViewDO::QMXWaitViewDO(const QVariant& dict)
{
    const QVariantMap d = dict.typeId() == QMetaType::QVariantMap ? dict.toMap() : QVariantMap();
    msg_ = getValue(d.value(QStringLiteral("msg")));
    callback_ = getValue(d.value(QStringLiteral("callback")));
}

QVariantMap QMXWaitViewDO::toDict() const
{
    QVariantMap dict;
    putField(dict, QStringLiteral("_msg"), msg_);
    putField(dict, QStringLiteral("_callback"), callback_);
    return dict;
}
