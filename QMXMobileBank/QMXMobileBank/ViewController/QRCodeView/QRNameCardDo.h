#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>

// The texts under a name card's picture: the user's name and account number.
class QRNameCardDo : public QMXObject {
public:
    const QString& userNameStr() const { return userNameStr_; }
    void setUserNameStr(const QString& v) { userNameStr_ = v; }
    const QString& accountNameStr() const { return accountNameStr_; }
    void setAccountNameStr(const QString& v) { accountNameStr_ = v; }

    QVariantMap toDict() const override;

private:
    QString userNameStr_;
    QString accountNameStr_;
};
