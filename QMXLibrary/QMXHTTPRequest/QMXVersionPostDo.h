#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>

// The version request body: the application's version and the name of the
// theme package on the device.
class QMXVersionPostDo : public QMXObject {
public:
    QMXVersionPostDo();

    // The first entry of the theme folder (Documents/ThemeZip), the second on
    // an "iPad Simulator" with exactly two; "" when the folder is empty.
    static QString getZipName();
    // {"version": versionid, "fileName": picFileName} as JSON text.
    QString toJson() const;

    const QString& versionid() const { return versionid_; }
    void setVersionid(const QString& v) { versionid_ = v; }
    const QString& picFileName() const { return picFileName_; }
    void setPicFileName(const QString& v) { picFileName_ = v; }

    QVariantMap toDict() const override;

private:
    QString versionid_;
    QString picFileName_;
};
