#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// JSON reading and writing for every reply. Values are QVariant: QVariantMap,
// QVariantList, QString, numbers (qint64 or double), bool, and null
// (QVariant::fromValue(nullptr)); texts and numbers stay apart.
class QMXJSON {
public:
    // Largest reply text accepted; larger input gives none.
    static constexpr qsizetype kMaxInput = 64 * 1024 * 1024;

    // None for an empty text, a text without any ":", or a parse error. A text
    // must hold an object or a list; bytes may also hold a bare value.
    static QVariant JSONValue(const QString& text);
    static QVariant JSONValue(const QByteArray& bytes);

    // The pretty-printed UTF-8 JSON of a dictionary or list; none when the
    // value is not valid JSON (dates, bytes, non-finite numbers...).
    static std::optional<QString> JSONRepresentation(const QVariant& value);

    static bool isNull(const QVariant& v) { return v.typeId() == QMetaType::Nullptr; }
};
