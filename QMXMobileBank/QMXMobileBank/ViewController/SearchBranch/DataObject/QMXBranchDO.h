#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

// One branch or ATM of the branch search. The kinds are crossed as the
// cells and the detail read them: `bankType` is the reply's "ATM_TYPE" and
// `saveType` its "BRCH_TYPE".
class QMXBranchDO {
public:
    // A row of the reply; fields the row lacks stay none.
    static QMXBranchDO fromRow(const QVariantMap& row);

    std::optional<QString> bankName;
    std::optional<QString> bankAddress;
    std::optional<QString> bankType;
    std::optional<QString> saveType;
    std::optional<QString> bankTel;
    std::optional<QString> bankId;
    std::optional<QString> distance;
    std::optional<QString> posX;
    std::optional<QString> posY;
};

Q_DECLARE_METATYPE(QMXBranchDO)
