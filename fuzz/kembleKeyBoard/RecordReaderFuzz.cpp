// The bank's reader of the keyboard record on hostile input: raw texts, and
// genuine records (of the fuzzed text) with fuzzed bytes written over them.

#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"

#include "kit/core/Paths.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<testbank::KeyboardRecordReader> reader;
encrypt_ctx* context = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    kit::core::Paths::setHome(home.path());
    keyboard_test::installKey(0, keyboard_test::key512());
    reader = testbank::KeyboardRecordReader::fromPrivateKeyPem(keyboard_test::key512().privatePem);
    set_time_stamp(KRQ_pack_time(2026, 12, 21, 14, 30, 5));
    context = init_encrypt_ctx();
    if (!reader || !context)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    if ((data[0] & 1) == 0) {
        (void)reader->read(rest);
        return 0;
    }
    // A real record of the first bytes as typed text, then overwrite some of its bytes.
    const int typedLength = rest.isEmpty() ? 0 : static_cast<uint8_t>(rest[0]) % 24 + 1;
    if (reset_encrypt_ctx(context) != 1)
        std::abort();
    for (int i = 1; i <= typedLength && i < rest.size(); ++i)
        insert_data_to_encrypt_ctx(context, static_cast<uint8_t>(rest[i]));
    std::string out(8192, '\0');
    uint32_t len = 0;
    if (get_xml_data_from_encrypt_ctx(context, out.data(), 8192, &len) != 1 || len == 0)
        return 0;
    QByteArray record(out.data(), static_cast<int>(len));
    if (data[0] & 2) {
        const auto contents = reader->read(record);
        if (!contents || contents->typed != rest.mid(1, typedLength))
            std::abort();  // an undamaged record must read back
    }
    for (int i = typedLength + 1; i + 2 < rest.size(); i += 3) {
        const int at = (static_cast<uint8_t>(rest[i]) << 8 | static_cast<uint8_t>(rest[i + 1])) % record.size();
        record[at] = rest[i + 2];
    }
    (void)reader->read(record);
    return 0;
}
