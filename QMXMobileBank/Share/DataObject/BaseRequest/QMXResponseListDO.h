#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The base of list replies: status code, message, total rows on the server
// and this page's rows (filled by subclasses), plus the three texts of a
// foreign-currency row. Subclasses read their own service's keys after the
// base's defaults ("H_RSP_CODE", "H_RSP_MSG", "TOT_NUM").
class QMXResponseListDO {
public:
    virtual ~QMXResponseListDO() = default;

    // "json"; a reply class whose service answers XML hides it with "xml".
    static QString dataType() { return QStringLiteral("json"); }

    // `reply` is the parsed reply (a dictionary, or anything else for an
    // unreadable one).
    virtual void initWithDict(const QVariant& reply);
    // A foreign-currency row: "desc1", "desc2", "ccyRate".
    static QMXResponseListDO initWithDictForeign(const QVariantMap& row);

    const QString& strCode() const { return strCode_; }
    void setStrCode(const QString& v) { strCode_ = v; }
    const QString& strMassage() const { return strMassage_; }
    void setStrMassage(const QString& v) { strMassage_ = v; }
    qint64 totalNumber() const { return totalNumber_; }
    void setTotalNumber(qint64 v) { totalNumber_ = v; }
    const QVariantList& arrayOfResult() const { return arrayOfResult_; }
    void setArrayOfResult(const QVariantList& v) { arrayOfResult_ = v; }
    const QString& desc1() const { return desc1_; }
    void setDesc1(const QString& v) { desc1_ = v; }
    const QString& desc2() const { return desc2_; }
    void setDesc2(const QString& v) { desc2_ = v; }
    const QString& ccyRate() const { return ccyRate_; }
    void setCcyRate(const QString& v) { ccyRate_ = v; }

    // A text, or the integer value of a numeric text; 0 for anything else.
    static qint64 integerValue(const QVariant& v);

private:
    QString strCode_;
    QString strMassage_;
    qint64 totalNumber_ = 0;
    QVariantList arrayOfResult_;
    QString desc1_;
    QString desc2_;
    QString ccyRate_;
};

Q_DECLARE_METATYPE(QMXResponseListDO)
