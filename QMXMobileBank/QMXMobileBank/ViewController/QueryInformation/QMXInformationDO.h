#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One bank message of the news lists. A field the reply gives as anything
// but text is empty.
class QMXInformationDO {
public:
    // A "bankMsg" element: "MESG_ID", "MESG_NAME", "BEGIN_DATE", "END_DATE",
    // "imgUrl", "MESG_TEXT".
    static QMXInformationDO fromRow(const QVariantMap& row);

    QString messageId;
    QString title;
    QString date;
    QString imgUrl;
    QString beginDate;
    QString endDate;
    QString detail;
};

Q_DECLARE_METATYPE(QMXInformationDO)
