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
    return plain(row.value(QString::fromLatin1(key)));
}

}  // namespace

QString QMXExchangeDO::cutNumberStr2f(const QVariant& value)
{
    const float f = Numbers::parseFloat(plain(value));
    return Numbers::format("%.2f", static_cast<double>(f));
}

QMXExchangeDO QMXExchangeDO::fromRow(const QVariantMap& row)
{
    QMXExchangeDO d;
    d.hbName = text(row, "desc1");
    if (d.hbName.isEmpty())
        d.hbName = QStringLiteral("货币名称");
    d.ExchangehbName = text(row, "desc2");
    d.dwUnit = text(row, "Unit");
    d.chmrPrice = cutNumberStr2f(row.value(QStringLiteral("CashBuyPrice")));
    d.mrPrice = cutNumberStr2f(row.value(QStringLiteral("BuyPrice")));
    // The board has no cash selling price of its own.
    d.mchPrice = cutNumberStr2f(row.value(QStringLiteral("SellPrice")));
    d.chmchPrice = d.mchPrice;
    d.zhjPrice = cutNumberStr2f(row.value(QStringLiteral("MidPrice")));
    d.flagImg = text(row, "Currency1");
    return d;
}

QVariantMap QMXExchangeDO::toDict() const
{
    QVariantMap dict;
    const std::pair<const char*, const QString*> fields[] = {
        {"hbName", &hbName},         {"ExchangehbName", &ExchangehbName}, {"dwUnit", &dwUnit},
        {"chmrPrice", &chmrPrice},   {"mrPrice", &mrPrice},               {"mchPrice", &mchPrice},
        {"chmchPrice", &chmchPrice}, {"zhjPrice", &zhjPrice},             {"flagImg", &flagImg},
        {"lasUpdataTime", &lasUpdataTime}, {"myzsPrice", &myzsPrice},     {"oyjsPrice", &oyjsPrice},
        {"ppmchPrice", &ppmchPrice}, {"ppmrPrice", &ppmrPrice},           {"ndjspjPrice", &ndjspjPrice},
        {"refreshTime", &refreshTime},
    };
    for (const auto& [name, value] : fields)
        putField(dict, QString::fromLatin1(name), *value);
    return dict;
}
