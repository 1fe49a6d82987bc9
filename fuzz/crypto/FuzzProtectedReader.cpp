#include "QMXLibrary/EXT/Crypt/QMXCryptHttpCodec.h"
#include "QMXLibrary/Obj/QMXProcessStringModel.h"

#include <cstddef>
#include <cstdint>

// A protected reply is hostile: any bytes give a text or none, never a read
// outside the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    QMXProcessStringModel reader;
    if (auto hex = reader.reverseProcessString(text)) {
        // What the reader hands on stays inside the text it was given.
        if (hex->size() > text.size() - QMXProcessStringModel::kHeaderLength || hex->size() % 2 != 0)
            __builtin_trap();
    }
    (void)QMXProcessStringModel::aesDecryptData(bytes, std::nullopt, std::nullopt);
    (void)QMXCryptHttpCodec::replyString(bytes);
    return 0;
}
