/*
 * Gathers error messages in the order they are added and joins them into one text on request.
 */
#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QStringList>

// Collects error messages.
class QMXErrorInfo : public QMXObject {
public:
    void add(const QString& message);
    QString msg() const { return msg("\n"); }
    QString msg(const QString& separator) const { return errors_.join(separator); }

    bool isError() const { return isError_; }
    // Changes only the flag; the messages stay, so flag and list can disagree.
    void setIsError(bool v) { isError_ = v; }
    const QStringList& errors() const { return errors_; }

    QVariantMap toDict() const override;

private:
    bool isError_ = false;
    QStringList errors_;
};
