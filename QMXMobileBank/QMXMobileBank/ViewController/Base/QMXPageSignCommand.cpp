/*
 * Turns a page's JSON into a signing request, signs its text with the key and shows the alert that
 * fits the outcome. The Result of sign can go to both tellAtOnce and tellFailure, as each ignores
 * outcomes that are not its own. No state is kept here between calls, so the Result carries all
 * that the alerts need.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXPageSignCommand.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "ZozurEvoLib/HarrowKey.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "kit/core/UserDefaults.h"

#include <QVariantMap>

namespace {

QString textOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

}  // namespace

QMXPageSignCommand::Request QMXPageSignCommand::requestFrom(const QString& argument)
{
    const QVariant read = QMXJSON::JSONValue(argument);
    const QVariantMap map = read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap();
    return {textOf(map.value(QStringLiteral("callback"))), textOf(map.value(QStringLiteral("originData")))};
}

QMXPageSignCommand::Result QMXPageSignCommand::sign(const QString& originData)
{
    Result result;
    const std::optional<QString> serial = ZozurEvoLib::getSN();
    QMXUtil::showLog2(serial.value_or(QString()));
    const QString bound = kit::core::UserDefaults::standard().string(QString::fromLatin1(kSerialKey));
    // Tested before the comparison, since an empty serial would equal an empty stored one; the
    // outcome stays at its default, NoKey.
    if (!serial || serial->isEmpty()) {
        result.code = ZozurEvoLib::lastError();
        return result;
    }
    if (*serial != bound) {
        result.outcome = Outcome::OtherKey;
        return result;
    }
    const std::optional<QString> signature = ZozurEvoLib::SafeSign(originData, &result.tries);
    result.code = ZozurEvoLib::lastError();
    if (signature) {
        result.outcome = Outcome::Signed;
        result.signature = *signature;
    } else {
        // Code "7" becomes Cancelled, which neither alert function shows; "5", say, becomes Failed
        // and reaches tellFailure with its tries.
        result.outcome = result.code == QLatin1String("7") ? Outcome::Cancelled : Outcome::Failed;
    }
    return result;
}

void QMXPageSignCommand::tellAtOnce(const Result& result)
{
    if (result.outcome == Outcome::NoKey)
        HarrowKey::errorCodes(result.code);
    else if (result.outcome == Outcome::OtherKey)
        QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("非本人音频key"));
}

void QMXPageSignCommand::tellFailure(const Result& result)
{
    if (result.outcome == Outcome::Failed)
        HarrowKey::errorCode(result.code, result.tries);
}
