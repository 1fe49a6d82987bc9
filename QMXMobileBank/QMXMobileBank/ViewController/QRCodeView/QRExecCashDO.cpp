/*
 * Converts a bank page's object into a cash order, and an order into a dictionary. Bad input
 * causes no failure: a missing or unconvertible text becomes empty and a bad status becomes 0,
 * which matches no known status.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRExecCashDO.h"

#include <limits>

namespace {
QString textOf(const QVariantMap& page, const char* key)
{
    const QVariant v = page.value(QString::fromLatin1(key));
    return v.canConvert<QString>() ? v.toString() : QString();
}

std::int32_t statusOf(const QVariant& v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // The range is tested in 64 bits before narrowing. Otherwise 4294967298 would wrap to 2 and
    // pass as a collected order.
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(n);
}
}  // namespace

QRExecCashDO QRExecCashDO::fromPageObject(const QVariantMap& page)
{
    QRExecCashDO order;
    order.setStrCashID(textOf(page, "content"));
    order.setStrCashSum(textOf(page, "amount"));
    order.setStrCashValidDate(textOf(page, "effective"));
    order.setStrCashCreateDate(textOf(page, "createDate"));
    order.setCashStatus(statusOf(page.value(QStringLiteral("status"))));
    return order;
}

QVariantMap QRExecCashDO::toDict() const
{
    QVariantMap dict;
    putField(dict, "_strCashID", strCashID_);
    putField(dict, "_strCashSum", strCashSum_);
    putField(dict, "_strCashValidDate", strCashValidDate_);
    putField(dict, "_strCashCreateDate", strCashCreateDate_);
    putField(dict, "_cashStatus", cashStatus_);
    return dict;
}
