/*
 * Holds one row of the exchange-rate board as plain texts, ready to be put on labels. fromRow
 * builds the record from a reply map, after which the getters feed the card. Prices are formatted
 * when the record is built, so a setter stores its text as given, with no rounding or check. The
 * record is a copyable value that travels inside a QVariant from the reply parser to the screen.
 */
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

    // Exports the sixteen fields, including those that fromRow leaves empty, by handing each to
    // putField.
    QVariantMap toDict() const override;

    // The getters return references into the record, so they must not outlive it; copy the text
    // when the record is a temporary.
    const QString& hbName() const { return hbName_; }
    void setHbName(const QString& v) { hbName_ = v; }
    const QString& ExchangehbName() const { return ExchangehbName_; }
    void setExchangehbName(const QString& v) { ExchangehbName_ = v; }
    const QString& dwUnit() const { return dwUnit_; }
    void setDwUnit(const QString& v) { dwUnit_ = v; }
    const QString& chmrPrice() const { return chmrPrice_; }
    void setChmrPrice(const QString& v) { chmrPrice_ = v; }
    const QString& mrPrice() const { return mrPrice_; }
    void setMrPrice(const QString& v) { mrPrice_ = v; }
    const QString& mchPrice() const { return mchPrice_; }
    void setMchPrice(const QString& v) { mchPrice_ = v; }
    const QString& chmchPrice() const { return chmchPrice_; }
    // Does not touch mchPrice_, although fromRow gives the two the same text.
    void setChmchPrice(const QString& v) { chmchPrice_ = v; }
    const QString& zhjPrice() const { return zhjPrice_; }
    void setZhjPrice(const QString& v) { zhjPrice_ = v; }
    const QString& flagImg() const { return flagImg_; }
    void setFlagImg(const QString& v) { flagImg_ = v; }
    // Not set by fromRow; the reply's date is kept by QMXQueryExchangeDO in its own field of the
    // same name.
    const QString& lasUpdataTime() const { return lasUpdataTime_; }
    void setLasUpdataTime(const QString& v) { lasUpdataTime_ = v; }
    const QString& myzsPrice() const { return myzsPrice_; }
    void setMyzsPrice(const QString& v) { myzsPrice_ = v; }
    const QString& oyjsPrice() const { return oyjsPrice_; }
    void setOyjsPrice(const QString& v) { oyjsPrice_ = v; }
    const QString& ppmchPrice() const { return ppmchPrice_; }
    void setPpmchPrice(const QString& v) { ppmchPrice_ = v; }
    const QString& ppmrPrice() const { return ppmrPrice_; }
    void setPpmrPrice(const QString& v) { ppmrPrice_ = v; }
    const QString& ndjspjPrice() const { return ndjspjPrice_; }
    void setNdjspjPrice(const QString& v) { ndjspjPrice_ = v; }
    const QString& refreshTime() const { return refreshTime_; }
    void setRefreshTime(const QString& v) { refreshTime_ = v; }

private:
    // fromRow puts a placeholder name here when the reply has none, so a card's title does not
    // start with an empty name.
    QString hbName_;
    QString ExchangehbName_;
    QString dwUnit_;
    QString chmrPrice_;
    QString mrPrice_;
    QString mchPrice_;
    QString chmchPrice_;
    QString zhjPrice_;
    // The bare picture name without a suffix; the card adds ".png".
    QString flagImg_;
    QString lasUpdataTime_;
    QString myzsPrice_;
    QString oyjsPrice_;
    QString ppmchPrice_;
    QString ppmrPrice_;
    QString ndjspjPrice_;
    QString refreshTime_;
};

// Lets QVariant::fromValue store the record and value<QMXExchangeDO>() take it out again. This
// relies on a public default constructor and copying. Asking a QVariant of an unrelated type for
// the record yields a default-built one, with empty texts.
Q_DECLARE_METATYPE(QMXExchangeDO)
