#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXBranchDO.h"

#include "kit/core/Numbers.h"

namespace {

// A text stays a text; a number becomes its text; any other value is none.
std::optional<QString> textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Fifteen significant digits: what the server wrote, without binary noise.
        return kit::core::Numbers::format("%.15g", v.toDouble());
    default:
        return std::nullopt;
    }
}

}  // namespace

QMXBranchDO QMXBranchDO::fromRow(const QVariantMap& row)
{
    QMXBranchDO b;
    b.bankName = textOf(row.value("BRCH_NAME"));
    b.bankAddress = textOf(row.value("BRCH_ADDR"));
    b.bankType = textOf(row.value("ATM_TYPE"));
    b.saveType = textOf(row.value("BRCH_TYPE"));
    b.bankTel = textOf(row.value("BRCH_TEL1"));
    b.bankId = textOf(row.value("BRCH_ID"));
    b.distance = textOf(row.value("distance"));
    b.posX = textOf(row.value("POS_X"));
    b.posY = textOf(row.value("POS_Y"));
    return b;
}
