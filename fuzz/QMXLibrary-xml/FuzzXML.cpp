/*
 * Feeds the same bytes to the XML parser with duplicate keys treated both ways, tries the lookups
 * on each resulting tree, then parses the bytes as text; results are dropped, so only a crash
 * counts.
 */
#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "QMXLibrary/Additions/QMXXMLParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (bool duplicates : {false, true}) {
        QMXXMLParser parser(bytes);
        parser.setTreatDuplicateKeysAsArrayItems(duplicates);
        parser.parse();
        QVariantMap root = parser.rootObject().toMap();
        QMXXMLAdditions::objectForXMLNode(root);
        QMXXMLAdditions::arrayForKey(root, "item");
    }
    QMXXMLAdditions::XMLValue(QString::fromUtf8(bytes));
    return 0;
}
