#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kit::ui {

// One cookie as the web profile keeps it; an empty domain means the host of
// the origin it is set for.
struct WebCookie {
    QByteArray name;
    QByteArray value;
    QString domain;
    QString path = QStringLiteral("/");
    bool secure = false;
    bool httpOnly = false;
    std::optional<QDateTime> expires;  // none: until the program ends

    bool operator==(const WebCookie&) const = default;
};

}  // namespace kit::ui
