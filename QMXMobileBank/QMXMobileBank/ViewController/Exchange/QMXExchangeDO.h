#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One currency of the exchange-rate board: names, quotation unit and the
// prices as "%.2f" texts. The fields past the eight the board reply fills
// stay empty.
class QMXExchangeDO : public QMXObject {
public:
    // The board's row ("desc1", "Unit", "CashBuyPrice", ...); a missing
    // price reads as 0.
    static QMXExchangeDO fromRow(const QVariantMap& row);
    // A price read in single precision, as "%.2f".
    static QString cutNumberStr2f(const QVariant& value);

    QVariantMap toDict() const override;

    QString hbName, ExchangehbName, dwUnit, chmrPrice, mrPrice, mchPrice, chmchPrice, zhjPrice, flagImg,
        lasUpdataTime, myzsPrice, oyjsPrice, ppmchPrice, ppmrPrice, ndjspjPrice, refreshTime;
};

Q_DECLARE_METATYPE(QMXExchangeDO)
