/*
 * Serialises whatever the virtual dictionary() returns, so a subclass changes the body by
 * overriding that alone.
 */
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXRequestListInfo.h"

#include "QMXLibrary/Additions/QMXJSON.h"

std::optional<QString> QMXRequestListInfo::toJson() const
{
    return QMXJSON::JSONRepresentation(dictionary());
}
