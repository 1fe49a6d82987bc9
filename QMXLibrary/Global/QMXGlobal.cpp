/*
 * Holds the library's process-wide settings in one instance that is created on first use and never
 * destroyed, so it stays usable while other statics are torn down.
 */
#include "QMXLibrary/Global/QMXGlobal.h"

#include "kit/core/Paths.h"

QMXGlobal& QMXGlobal::sharedInstance()
{
    // Function-local statics are created once, also when first calls race.
    static QMXGlobal* instance = new QMXGlobal();
    return *instance;
}

QString QMXGlobal::globalBundle() const
{
    return bundle_.isEmpty() ? kit::core::Paths::resources() : bundle_;
}

void QMXGlobal::setGlobalBundle(const QString& bundle)
{
    bundle_ = bundle;
}

QVariantMap QMXGlobal::toDict() const
{
    QVariantMap dict;
    putField(dict, "_globalShowLog", globalShowLog());
    putField(dict, "_globalName", globalName());
    putField(dict, "_globalVersion", globalVersion());
    // An invalid QVariant makes putField leave the entry out, so the fallback folder of
    // globalBundle does not show up here.
    putField(dict, "_globalBundle", bundle_.isEmpty() ? QVariant() : QVariant(bundle_));
    return dict;
}
