/*
 * Turns request bodies into protected text and {"RSP": text} replies back into plain text, with
 * key and vector read from the settings at each call. The cipher work and the text format lie in
 * QMXProcessStringModel; the code here guards those calls with configured and handles the JSON
 * wrapping. protectedReply writes the form that replyString reads, so the two must agree on the
 * field name.
 */
#include "QMXLibrary/EXT/Crypt/QMXCryptHttpCodec.h"

#include "QMXLibrary/Obj/QMXProcessStringModel.h"

#include "kit/core/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

QString messageKey()
{
    return kit::core::Settings::shared().string(QStringLiteral("crypto.messageKey"));
}

QString messageVector()
{
    return kit::core::Settings::shared().string(QStringLiteral("crypto.messageVector"));
}

// A missing key or vector would protect under zero bytes, which is no
// protection: nothing is made or read then.
bool configured()
{
    return !messageKey().isEmpty() && !messageVector().isEmpty();
}

}  // namespace

std::optional<QByteArray> QMXCryptHttpCodec::protectedBody(const QByteArray& postData)
{
    if (!configured())
        return std::nullopt;
    return QMXProcessStringModel::aesEncryptData(postData, messageKey(), messageVector());
}

std::optional<QString> QMXCryptHttpCodec::replyString(const QByteArray& received)
{
    if (!configured())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(received, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // A missing field gives an undefined value, which is not a string either, so {} and {"RSP": 5}
    // both end in none.
    const QJsonValue rsp = document.object().value(QStringLiteral("RSP"));
    if (!rsp.isString())
        return std::nullopt;
    return unprotect(rsp.toString().toUtf8());
}

std::optional<QString> QMXCryptHttpCodec::unprotect(const QByteArray& protectedText)
{
    if (!configured())
        return std::nullopt;
    return QMXProcessStringModel::aesDecryptData(protectedText, messageKey(), messageVector());
}

std::optional<QByteArray> QMXCryptHttpCodec::protectedReply(const QString& text)
{
    if (!configured())
        return std::nullopt;
    const auto body = QMXProcessStringModel::aesEncryptString(text, messageKey(), messageVector());
    if (!body)
        return std::nullopt;
    QJsonObject reply;
    // The protected text consists of hex digits, so Latin-1 loses nothing and JSON needs no
    // escapes.
    reply.insert(QStringLiteral("RSP"), QString::fromLatin1(*body));
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}
