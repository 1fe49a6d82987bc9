/*
 * Turns exchange-rate entries into text rows and multiplies the typed amount by the chosen row's
 * rate. The constructor shows the first row; selectRow copies another into the fields, and
 * keyBoardDidChanged reads amount and rate back from those fields. The fields themselves, not a
 * stored index, hold the current choice.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/ForeignExchangeModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"
#include "kit/core/Numbers.h"

using Field = ForeignExchangeField;

namespace {

QString textValue(const QVariantMap& dict, const char* key)
{
    const QVariant v = dict.value(QString::fromLatin1(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

}  // namespace

ForeignExchangeModel::CurrencyRow ForeignExchangeModel::CurrencyRow::fromDict(const QVariantMap& dict)
{
    return CurrencyRow{textValue(dict, "desc1"), textValue(dict, "desc2"), textValue(dict, "ccyRate")};
}

std::vector<ForeignExchangeModel::CurrencyRow> ForeignExchangeModel::rowsFromList(const QVariantList& list)
{
    std::vector<CurrencyRow> rows;
    rows.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& item : list) {
        // Entries that are not maps are dropped, so a row's index can differ from its position in
        // the list.
        if (item.typeId() == QMetaType::QVariantMap)
            rows.push_back(CurrencyRow::fromDict(item.toMap()));
    }
    return rows;
}

ForeignExchangeModel::ForeignExchangeModel(std::vector<CurrencyRow> rows) : rows_(std::move(rows))
{
    // Without rows no field is filled here.
    if (!rows_.empty())
        CaclWorkDidRefresh(rows_.front());
}

// Unlike SeclecdForeign, this also resets the typed amount and the result.
void ForeignExchangeModel::CaclWorkDidRefresh(const CurrencyRow& row)
{
    setText(Field::OriginalKind, row.desc1);
    setText(Field::ExchangeKind, row.desc2);
    setText(Field::ForeignMoney, QStringLiteral("0"));
    setText(Field::ExchangeRate, row.ccyRate);
    setText(Field::ExchangeValue, QStringLiteral("0.00"));
}

void ForeignExchangeModel::keyBoardDidChanged()
{
    // Both factors come from the field texts: amount 100 at rate 6.5 gives "650.00".
    const double amount = CalculatorText::number(text(Field::ForeignMoney));
    const double rate = CalculatorText::number(text(Field::ExchangeRate));
    setText(Field::ExchangeValue, kit::core::Numbers::format("%0.2f", amount * rate));
}

void ForeignExchangeModel::SeclecdForeign(const CurrencyRow& row)
{
    setText(Field::OriginalKind, row.desc1);
    setText(Field::ExchangeKind, row.desc2);
    setText(Field::ExchangeRate, row.ccyRate);
}

bool ForeignExchangeModel::selectRow(std::size_t index)
{
    if (index >= rows_.size())
        return false;
    SeclecdForeign(rows_[index]);
    return true;
}

bool ForeignExchangeModel::shouldChangeCharacters(Field field, const QString& text, qsizetype location)
{
    // The amount is capped by text length and by edit position, other fields by position alone; 10
    // itself passes in each check.
    if (field == Field::ForeignMoney)
        return text.size() <= 10 && location <= 10;
    return location <= 10;
}
