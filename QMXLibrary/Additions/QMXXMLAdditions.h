#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The text operation that reads XML and the accessors of XML node
// dictionaries (see QMXXMLParser).
class QMXXMLAdditions {
public:
    // The root node of the text's UTF-8 bytes, repeated names as lists;
    // invalid when the text is not well-formed up to the end of its root.
    static QVariant XMLValue(const QString& text);

    static QVariant nameForXMLNode(const QVariantMap& node);
    static QVariant typeForXMLNode(const QVariantMap& node);
    // The child list of an "array" node, else the node's value.
    static QVariant objectForXMLNode(const QVariantMap& node);
    // The value under the key as a list: itself when it is one, a one-item
    // list otherwise, empty when absent.
    static QVariantList arrayForKey(const QVariantMap& node, const QString& key);
};

bool QMXIsStringWithAnyText(const QVariant& value);
bool QMXIsArrayWithItems(const QVariant& value);
