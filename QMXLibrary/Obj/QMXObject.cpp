#include "QMXLibrary/Obj/QMXObject.h"

#include <typeinfo>

QVariantMap QMXObject::toDict() const
{
    // This table is the root's own: a subclass that declares no fields (and
    // so keeps this) has an empty one, never its base's.
    if (typeid(*this) != typeid(QMXObject))
        return {};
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
