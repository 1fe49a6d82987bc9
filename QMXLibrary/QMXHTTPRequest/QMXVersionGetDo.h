/*
 * Carries the version reply as three texts from the parsed JSON to the update alert:
 * QMXNetRequestUtil builds a record with the static factory, then reads message, address and
 * status from it.
 */
#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>
#include <QVariantMap>

// The version reply: message, download address and status ("1" optional
// update, "2" required update, anything else none).
class QMXVersionGetDo : public QMXObject {
public:
    // Returns a new record by value; the map is only read.
    static QMXVersionGetDo initVersionGetDoWith(const QVariantMap& reply);

    const QString& versionMsg() const { return versionMsg_; }
    void setVersionMsg(const QString& v) { versionMsg_ = v; }
    const QString& versionUrl() const { return versionUrl_; }
    void setVersionUrl(const QString& v) { versionUrl_ = v; }
    const QString& versionStauts() const { return versionStauts_; }
    void setVersionStauts(const QString& v) { versionStauts_ = v; }

    QVariantMap toDict() const override;

private:
    QString versionMsg_ = QStringLiteral("");
    QString versionUrl_ = QStringLiteral("");
    QString versionStauts_ = QStringLiteral("");
};
