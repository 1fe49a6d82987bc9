/*
 * Turns a loosely typed reply row into display texts, and a record back into a dictionary. fromRow
 * reads names, unit and flag code through text(), and prices through cutNumberStr2f(); both filter
 * the value with plain() first, so an unexpected type counts as missing. toDict walks a table of
 * name and field pairs.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeDO.h"

#include "kit/core/Numbers.h"

using kit::core::Numbers;

namespace {

// Texts and numbers as the server sent them; anything else is empty.
QString plain(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toString();
    default:
        return {};
    }
}

QString text(const QVariantMap& row, const char* key)
{
    // A missing key gives an invalid QVariant, which plain() turns into an empty text.
    return plain(row.value(QString::fromLatin1(key)));
}

}  // namespace

QString QMXExchangeDO::cutNumberStr2f(const QVariant& value)
{
    // The price is rounded by the format: "682.749" becomes "682.75". A missing value arrives here
    // as an empty text and ends as "0.00", so a shown zero may mean that no price was sent.
    const float f = Numbers::parseFloat(plain(value));
    return Numbers::format("%.2f", static_cast<double>(f));
}

QMXExchangeDO QMXExchangeDO::fromRow(const QVariantMap& row)
{
    QMXExchangeDO d;
    d.hbName_ = text(row, "desc1");
    if (d.hbName_.isEmpty())
        d.hbName_ = QStringLiteral("货币名称");
    d.ExchangehbName_ = text(row, "desc2");
    d.dwUnit_ = text(row, "Unit");
    d.chmrPrice_ = cutNumberStr2f(row.value(QStringLiteral("CashBuyPrice")));
    d.mrPrice_ = cutNumberStr2f(row.value(QStringLiteral("BuyPrice")));
    // The board has no cash selling price of its own.
    d.mchPrice_ = cutNumberStr2f(row.value(QStringLiteral("SellPrice")));
    // Both selling prices hold the same text after fromRow; the card shows this one. The setters
    // change them separately.
    d.chmchPrice_ = d.mchPrice_;
    d.zhjPrice_ = cutNumberStr2f(row.value(QStringLiteral("MidPrice")));
    d.flagImg_ = text(row, "Currency1");
    return d;
}

QVariantMap QMXExchangeDO::toDict() const
{
    QVariantMap dict;
    // A new field needs its own entry here to be exported. The names differ from the reply keys
    // that fromRow reads.
    const std::pair<const char*, const QString*> fields[] = {
        {"_hbName", &hbName_},         {"_ExchangehbName", &ExchangehbName_}, {"_dwUnit", &dwUnit_},
        {"_chmrPrice", &chmrPrice_},   {"_mrPrice", &mrPrice_},               {"_mchPrice", &mchPrice_},
        {"_chmchPrice", &chmchPrice_}, {"_zhjPrice", &zhjPrice_},             {"_flagImg", &flagImg_},
        {"_lasUpdataTime", &lasUpdataTime_}, {"_myzsPrice", &myzsPrice_},     {"_oyjsPrice", &oyjsPrice_},
        {"_ppmchPrice", &ppmchPrice_}, {"_ppmrPrice", &ppmrPrice_},           {"_ndjspjPrice", &ndjspjPrice_},
        {"_refreshTime", &refreshTime_},
    };
    for (const auto& [name, value] : fields)
        putField(dict, QString::fromLatin1(name), *value);
    return dict;
}
