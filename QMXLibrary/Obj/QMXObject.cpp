#include "QMXLibrary/Obj/QMXObject.h"

QVariantMap QMXObject::toDict() const
{
    QVariantMap dict;
    putField(dict, "_userinfo", userinfo_);
    return dict;
}

QString QMXObject::getValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
        return value.toString();
    return QStringLiteral("");
}

void QMXObject::putField(QVariantMap& dict, const QString& name, const QVariant& value)
{
    if (value.isValid() && !value.isNull())
        dict.insert(name, value);
}
