#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Root of the library's data objects.
class QMXObject {
public:
    QMXObject() = default;
    virtual ~QMXObject() = default;
    QMXObject(const QMXObject&) = default;
    QMXObject& operator=(const QMXObject&) = default;

    const QVariant& userinfo() const { return userinfo_; }
    void setUserinfo(const QVariant& v) { userinfo_ = v; }

    // The fields declared by the object's own class (not its bases), under
    // their declared names ("_userinfo"); fields holding none are left out.
    // Every subclass that declares fields overrides it; one that declares
    // none gets an empty table from here.
    virtual QVariantMap toDict() const;

    // The value when it is a text of at least one character, else "".
    static QString getValue(const QVariant& value);

protected:
    // For toDict(): puts the field in when it holds a value.
    static void putField(QVariantMap& dict, const QString& name, const QVariant& value);

private:
    QVariant userinfo_;
};
