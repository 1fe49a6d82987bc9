/*
 * PrintTo overloads that GoogleTest calls to show Qt values in failed assertions, with byte arrays
 * in hex.
 */
#pragma once

// Readable failure messages for Qt values in every test (force-included).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << "hex:" << b.toHex().toStdString();
}

// An empty list prints as [""], just like a list holding one empty string.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join("\", \"").prepend('"').append('"').toStdString() << ']';
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
