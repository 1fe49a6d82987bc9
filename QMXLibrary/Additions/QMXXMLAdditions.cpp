/*
 * Turns XML text into nested dictionaries through QMXXMLParser and reads them back by the reserved
 * keys the parser writes.
 */
#include "QMXLibrary/Additions/QMXXMLAdditions.h"

#include "QMXLibrary/Additions/QMXXMLParser.h"

QVariant QMXXMLAdditions::XMLValue(const QString& text)
{
    QMXXMLParser parser(text.toUtf8());
    // Two "item" children of a node without a type become a list under "item"; otherwise the later
    // would replace the earlier.
    parser.setTreatDuplicateKeysAsArrayItems(true);
    // The result can be ignored, as the root is stored only once its end tag has been read.
    parser.parse();
    return parser.rootObject();
}

QVariant QMXXMLAdditions::nameForXMLNode(const QVariantMap& node)
{
    return node.value(kXMLEntityName);
}

QVariant QMXXMLAdditions::typeForXMLNode(const QVariantMap& node)
{
    return node.value(kXMLEntityType);
}

QVariant QMXXMLAdditions::objectForXMLNode(const QVariantMap& node)
{
    if (node.value(kXMLEntityType).toString() == "array")
        return node.value(kXMLArray);
    return node.value(kXMLEntityValue);
}

QVariantList QMXXMLAdditions::arrayForKey(const QVariantMap& node, const QString& key)
{
    auto it = node.constFind(key);
    if (it == node.constEnd())
        return {};
    // A child that occurs once is stored as a bare map, so it is wrapped to let callers loop
    // either way.
    if (it.value().typeId() == QMetaType::QVariantList)
        return it.value().toList();
    return {it.value()};
}

bool QMXIsStringWithAnyText(const QVariant& value)
{
    // The type is tested exactly, without conversion: a number is not text.
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
}

bool QMXIsArrayWithItems(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList && !value.toList().isEmpty();
}
