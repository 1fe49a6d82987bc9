#include "Kemble_encrypt/KembleReplyDocument.h"
#include "Kemble_encrypt/Kemble_Encrypt.h"

#include <cstddef>
#include <cstdint>

// A servlet reply is hostile: as a body (URL-safe Base64) and as the XML inside.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (int asBody = 0; asBody < 2; ++asBody) {
        auto doc = asBody ? KembleReplyDocument::fromBody(bytes) : KembleReplyDocument::parse(bytes);
        if (!doc)
            continue;
        for (const char* name : {"kemble_key_main", "kemble_key_sec", "kemble_verification_result"}) {
            auto value = doc->decodedValue(name);
            if (value)
                Kemble_Encrypt::encrypt(*value, 1, QString(24, 'k'));
        }
    }
    return 0;
}
