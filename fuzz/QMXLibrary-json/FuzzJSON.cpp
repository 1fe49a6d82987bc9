#include "QMXLibrary/Additions/QMXJSON.h"

#include <cstddef>
#include <cstdint>

// Replies are hostile: any bytes give a value or none, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QVariant fromBytes = QMXJSON::JSONValue(bytes);
    QVariant fromText = QMXJSON::JSONValue(QString::fromUtf8(bytes));
    if (fromText.isValid()) {
        // Whatever was read writes back and reads again to the same value.
        auto text = QMXJSON::JSONRepresentation(fromText);
        if (text && text->contains(':') && QMXJSON::JSONValue(*text) != fromText)
            __builtin_trap();
    }
    (void)fromBytes;
    return 0;
}
