/*
 * Reads list replies leniently, so that missing or oddly typed fields give defaults instead of
 * errors. initWithDict fills the object's code, message and total from the reply, and
 * initWithDictForeign builds a separate object from one row. Numbers go through integerValue,
 * which other code can also call for single values.
 */
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"

#include "QMXLibrary/Obj/QMXObject.h"
#include "kit/core/Numbers.h"

#include <cmath>

qint64 QMXResponseListDO::integerValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return kit::core::Numbers::parseLongLong(v.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        // The cast drops the fraction, so 12.9 gives 12 and -1.5 gives -1. The limit lies just
        // below 2^63, about 9.22e18, because casting a double beyond the integer's range is
        // undefined.
        const double d = v.toDouble();
        // Out-of-range or non-finite numbers are no count.
        return std::isfinite(d) && std::fabs(d) < 9.0e18 ? static_cast<qint64>(d) : 0;
    }
    // Booleans, maps and absent values all count as 0.
    default:
        return 0;
    }
}

void QMXResponseListDO::initWithDict(const QVariant& reply)
{
    // A reply that is not a map is read as an empty one, so the fields are still overwritten and
    // the total becomes 0.
    const QVariantMap dict = reply.typeId() == QMetaType::QVariantMap ? reply.toMap() : QVariantMap();
    strCode_ = QMXObject::getValue(dict.value(QStringLiteral("H_RSP_CODE")));
    strMassage_ = QMXObject::getValue(dict.value(QStringLiteral("H_RSP_MSG")));
    totalNumber_ = integerValue(dict.value(QStringLiteral("TOT_NUM")));
}

QMXResponseListDO QMXResponseListDO::initWithDictForeign(const QVariantMap& row)
{
    // Starts from a fresh object, so the code, message and total of the result keep their initial
    // values.
    QMXResponseListDO out;
    out.desc1_ = QMXObject::getValue(row.value(QStringLiteral("desc1")));
    out.desc2_ = QMXObject::getValue(row.value(QStringLiteral("desc2")));
    out.ccyRate_ = QMXObject::getValue(row.value(QStringLiteral("ccyRate")));
    return out;
}
