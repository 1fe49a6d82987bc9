#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"

#include <QVariantList>
#include <QVariantMap>

#include <vector>

enum class ForeignExchangeField {
    OriginalKind,   // name of the chosen currency
    ExchangeKind,   // name of the currency it converts into
    ForeignMoney,   // the amount typed
    ExchangeRate,
    ExchangeValue,  // the converted amount
    Count,
    None,
};

// The foreign-exchange calculator: amount times the rate of the chosen
// currency row of the exchange-rate list.
class ForeignExchangeModel final : public CalculatorModel<ForeignExchangeField> {
public:
    using Field = ForeignExchangeField;

    struct CurrencyRow {
        QString desc1;    // currency name
        QString desc2;    // the currency it converts into
        QString ccyRate;  // the rate as text
        // Texts only: a value of another type reads as "".
        static CurrencyRow fromDict(const QVariantMap& dict);
    };

    // The rows of the exchange-rate list; row 0 is shown when there is one.
    explicit ForeignExchangeModel(std::vector<CurrencyRow> rows = {});
    static std::vector<CurrencyRow> rowsFromList(const QVariantList& list);

    const std::vector<CurrencyRow>& rows() const { return rows_; }
    void CaclWorkDidRefresh(const CurrencyRow& row);
    void keyBoardDidChanged() override;
    // A row picked in the currency table; the result follows at the next key.
    void SeclecdForeign(const CurrencyRow& row);
    bool selectRow(std::size_t index);

    // The calculator's own limit on edits of its fields.
    static bool shouldChangeCharacters(Field field, const QString& text, qsizetype location);

private:
    std::vector<CurrencyRow> rows_;
};
