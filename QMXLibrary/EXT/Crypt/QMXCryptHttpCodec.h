#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What `QMXCryptHttpRequest` does to its body and its reply, apart from the
// exchange: the body in the protected format under the message key and
// vector, and the protected text of a {"RSP": text} reply read back.
class QMXCryptHttpCodec {
public:
    static std::optional<QByteArray> protectedBody(const QByteArray& postData);
    // The plain text of a protected text's bytes (the value under "RSP").
    static std::optional<QString> unprotect(const QByteArray& protectedText);
    // None when the reply is not UTF-8 JSON, not an object, has no text under
    // "RSP", or the text does not unprotect.
    static std::optional<QString> replyString(const QByteArray& received);
    // The {"RSP": protected text} reply for a plain text (the server's form;
    // tests and the local server).
    static std::optional<QByteArray> protectedReply(const QString& text);
};
